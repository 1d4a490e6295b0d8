#include "zyv-lib/net/url/zyv-url-info.h"

#include "zyv-lib/net/url/zyv-url-escape.h"
#include "zyv-lib/net/url/zyv-url-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/io/zyv-path.h"

#include <algorithm>

namespace {

using Family = CZyvUrlInfo::Family;
using Scheme = CZyvUrlInfo::Scheme;

struct SchemeRow {
    const wchar_t* name;
    Scheme scheme;
    Family family;
};

constexpr SchemeRow kSchemes[] = {
    {L"http", Scheme::Http, Family::Http}, {L"https", Scheme::Https, Family::Http},
    {L"ftp", Scheme::Ftp, Family::Ftp},    {L"ftps", Scheme::Ftps, Family::Ftp},
    {L"file", Scheme::File, Family::File}, {L"moz-proxy", Scheme::MozProxy, Family::Http},
};

constexpr int kHttpPort = 80;
constexpr int kMaxIPv4Dots = 3;
constexpr int kMaxIPv6Colons = 7;

} // namespace

void CZyvUrlInfo::SetScheme(const CZyvString& text) {
    schemeText = text;
    scheme = Scheme::Other;
    family = Family::Other;
    for (const SchemeRow& row : kSchemes) {
        if (ZyvWcsICmp(text, row.name) == 0) {
            scheme = row.scheme;
            family = row.family;
        }
    }
}

bool CZyvUrlInfo::Parse(const CZyvString& url) {
    const CZyvString text = url; // it may be one of the fields
    Reset();
    if (text.IsEmpty() || ZyvWcsICmp(text, L"about:blank") == 0)
        return false;

    std::wstring_view rest = text.View();
    if (ZyvIsLocalFilePath(text)) {
        SetScheme(L"file");
    } else if (text.Find(L':') >= 0) {
        const CZyvString name = ZyvTakeUntil(rest, L":");
        if (!ZyvTakePrefix(rest, L"://"))
            return false;
        SetScheme(name);
    }

    bDecoded = true;
    if (family != Family::Http && family != Family::Ftp)
        path = ZyvUrlPercentDecode(CZyvString(rest));
    else if (!ParseServerUrl(CZyvString(rest)))
        return false;
    bParsed = true;
    return true;
}

bool CZyvUrlInfo::ParseServerUrl(const CZyvString& afterScheme) {
    // Without parameters, query or fragment this is 0, and nothing is decoded.
    const int decodedLength = afterScheme.FindOneOf(L";?#") + 1;
    const CZyvString text =
        ZyvUrlPercentDecode(afterScheme.Left(decodedLength)) + afterScheme.Mid(decodedLength);

    std::wstring_view rest = text.View();
    CZyvString hostAndPort = ZyvTakeUntil(rest, L"@/;?#");
    if (ZyvTakePrefix(rest, L"@")) {
        std::wstring_view userInfo = hostAndPort.View();
        userName = ZyvTakeUntil(userInfo, L":");
        if (ZyvTakePrefix(userInfo, L":"))
            password = CZyvString(userInfo);
        hostAndPort = ZyvTakeUntil(rest, L"/;?#");
    }
    if (!ParseHostAndPort(hostAndPort.View()))
        return false;

    if (ZyvTakePrefix(rest, L"/"))
        path = ZyvTakeUntil(rest, L";?#");
    if (ZyvTakePrefix(rest, L";"))
        parameters = ZyvTakeUntil(rest, L"?#");
    if (ZyvTakePrefix(rest, L"?"))
        query = ZyvTakeUntil(rest, L"#");
    if (ZyvTakePrefix(rest, L"#"))
        fragment = CZyvString(rest);
    return true;
}

bool CZyvUrlInfo::ParseHostAndPort(std::wstring_view text) {
    host = ZyvTakeUntil(text, L":");
    if (!ZyvTakePrefix(text, L":"))
        return true;
    const CZyvString digits(text);
    const wchar_t* end = nullptr;
    const long number = ZyvWcsToL(digits, &end, 10);
    if (end == digits.GetString() || number > UINT16_MAX)
        return false;
    port = number;
    return true;
}

bool CZyvUrlInfo::ParseHost(const CZyvString& url, bool& bIpLiteral) {
    if (!Parse(url))
        return false;
    bIpLiteral = ZyvIsIpLiteral(ZyvMakeLower(host));
    if (host == L"127.0.0.1")
        host = L"localhost";
    if ((family == Family::Http || scheme == Scheme::Other) && port <= 0)
        port = kHttpPort;
    return true;
}

bool ZyvIsIPv4Literal(const wchar_t* text, int length) {
    if (length <= 0)
        return false;
    const std::wstring_view view(text, length);
    return view.find_first_not_of(L"0123456789.") == view.npos &&
           std::ranges::count(view, L'.') <= kMaxIPv4Dots;
}

bool ZyvIsIPv6Literal(const CZyvString& text) {
    std::wstring_view rest = text.View();
    if (rest.size() < 2)
        return false;
    if (ZyvTakePrefix(rest, L"[")) {
        if (!rest.ends_with(L']'))
            return false;
        rest.remove_suffix(1);
    }

    bool bSawIPv4 = false;
    for (int colons = 0;;) {
        const CZyvString group = ZyvTakeUntil(rest, L":");
        const bool bLast = !ZyvTakePrefix(rest, L":");
        if (!bLast && (bSawIPv4 || ++colons > kMaxIPv6Colons))
            return false;
        if (!group.IsEmpty() && !ZyvIsHexDigits(group, group.GetLength())) {
            if (!ZyvIsIPv4Literal(group, group.GetLength()))
                return false;
            bSawIPv4 = true;
        }
        if (bLast)
            return true;
    }
}

bool ZyvIsIpLiteral(const CZyvString& host) {
    return ZyvIsIPv4Literal(host, host.GetLength()) || ZyvIsIPv6Literal(host);
}
