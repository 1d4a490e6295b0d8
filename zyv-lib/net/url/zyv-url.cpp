#include "zyv-lib/net/url/zyv-url.h"

#include "zyv-lib/net/url/zyv-url-escape.h"
#include "zyv-lib/net/url/zyv-url-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <iterator>

namespace {

constexpr ZyvAssertSite kNullPassword{"zyv-url", 396};
constexpr ZyvAssertSite kNullSchemeName{"zyv-url", 614};
constexpr ZyvAssertSite kNullUrl{"zyv-url", 670};

struct SchemeRow {
    const wchar_t* name;
    unsigned nameSize;
    uint16_t defaultPort;
};

// In the order of ZyvUrlScheme.
constexpr SchemeRow kSchemes[] = {
    {L"ftp", 7, 21}, {L"gopher", 13, 70}, {L"http", 9, 80},   {L"https", 11, 443},
    {L"file", 9, 0}, {L"news", 9, 0},     {L"mailto", 13, 0}, {L"socks", 11, 1080},
};

bool CheckGiven(const wchar_t* text, const ZyvAssertSite& site) {
    if (!text)
        AtlThrow(kZyvFail, site);
    return text != nullptr;
}

bool IsPortless(ZyvUrlScheme scheme) {
    return scheme == kZyvSchemeFile || scheme == kZyvSchemeNews || scheme == kZyvSchemeMailto;
}

} // namespace

uint16_t ZyvUrlDefaultPort(int scheme) {
    return scheme >= 0 && scheme < std::ssize(kSchemes) ? kSchemes[scheme].defaultPort : 0;
}

bool ZyvUrlParsePort(const wchar_t* text, uint16_t& port) {
    const long number = ZyvWcsToL(text, nullptr, 10);
    if (number < 0 || number > UINT16_MAX)
        return false;
    port = static_cast<uint16_t>(number);
    return true;
}

bool ZyvUrlIsSendableHost(std::wstring_view host) {
    return std::ranges::none_of(host, [](wchar_t unit) { return unit <= L' ' || unit == L'\x7F'; });
}

bool CZyvUrl::SetSchemeByIndex(unsigned index) {
    if (index >= std::size(kSchemes))
        return false;
    m_scheme = static_cast<ZyvUrlScheme>(index);
    m_schemeName.Set(kSchemes[index].name);
    m_schemeName.length = kSchemes[index].nameSize;
    m_port = kSchemes[index].defaultPort;
    return true;
}

bool CZyvUrl::SetSchemeName(const wchar_t* text) {
    if (!CheckGiven(text, kNullSchemeName) || !m_schemeName.Set(text))
        return false;
    m_scheme = kZyvSchemeUnknown;
    for (unsigned index = 0; index < std::size(kSchemes); ++index) {
        if (ZyvWcsICmp(text, kSchemes[index].name) == 0) {
            m_scheme = static_cast<ZyvUrlScheme>(index);
            m_schemeName.length = kSchemes[index].nameSize;
        }
    }
    m_port = ZyvUrlDefaultPort(m_scheme);
    return true;
}

bool CZyvUrl::SetPassword(const wchar_t* text) {
    return CheckGiven(text, kNullPassword) && (!*text || m_userName.length > 0) && m_password.Set(text);
}

bool CZyvUrl::Crack(const wchar_t* text) {
    // Apart from this object, which stays whole meanwhile: the text may be one of its fields.
    CZyvUrl url;
    std::wstring_view rest = CheckGiven(text, kNullUrl) ? text : L"";
    bool bHasAuthority = false;
    const bool bCracked = url.CrackScheme(rest, bHasAuthority) &&
                          (!bHasAuthority || (url.CrackUserInfo(rest) && url.CrackHostAndPort(rest))) &&
                          url.CrackPath(rest);
    *this = bCracked ? url : CZyvUrl();
    return bCracked;
}

bool CZyvUrl::CrackScheme(std::wstring_view& rest, bool& bHasAuthority) {
    const CZyvString name = ZyvTakeUntil(rest, L":/?");
    if (!ZyvTakePrefix(rest, L":") || !SetSchemeName(name))
        return false;
    const bool bTwoSlashes = ZyvTakePrefix(rest, L"//");
    bHasAuthority = m_scheme != kZyvSchemeFile && (bTwoSlashes || !rest.starts_with(L'/'));
    return !(bTwoSlashes && m_scheme == kZyvSchemeMailto);
}

bool CZyvUrl::CrackUserInfo(std::wstring_view& rest) {
    std::wstring_view ahead = rest;
    const CZyvString userName = ZyvTakeUntil(ahead, L"@:/?#");
    const CZyvString password = ZyvTakePrefix(ahead, L":") ? ZyvTakeUntil(ahead, L"@/") : CZyvString();
    if (!ZyvTakePrefix(ahead, L"@"))
        return true;
    rest = ahead;
    return SetUserName(userName) && SetPassword(password);
}

bool CZyvUrl::CrackHostAndPort(std::wstring_view& rest) {
    const CZyvString host = ZyvTakeUntil(rest, L"@:/?#");
    if (rest.starts_with(L'@') || !ZyvUrlIsSendableHost(host.View()) || !SetHostName(host))
        return false;
    if (!ZyvTakePrefix(rest, L":"))
        return true;

    const CZyvString port = ZyvTakeUntil(rest, L"@/?#");
    if (rest.starts_with(L'@') || port.View().size() > kMaxCredentialLength || !ZyvUrlParsePort(port, m_port))
        return false;
    if (IsPortless(m_scheme))
        m_port = 0;
    return true;
}

bool CZyvUrl::CrackPath(std::wstring_view rest) {
    const CZyvString path = ZyvTakeUntil(rest, m_scheme == kZyvSchemeFile ? L"" : L"#?");
    return SetUrlPath(path) && SetExtraInfo(CZyvString(rest));
}

CZyvString CZyvUrl::GetPathAndExtra() const {
    return CZyvString(m_path.text) + m_extra.text;
}

CZyvStringA CZyvUrl::GetRequestTarget() const {
    std::wstring_view extra = m_extra.text;
    const CZyvString target = (m_path.length > 0 ? m_path.text : L"/") + ZyvTakeUntil(extra, L"#");
    return ZyvUrlEscapeForRequestLine(ZyvStringToUtf8(target));
}
