#include "zyv-lib/net/url/zyv-site-key.h"

#include "zyv-lib/net/url/zyv-site-suffix.h"
#include "zyv-lib/net/url/zyv-url-info.h"
#include "zyv-lib/net/url/zyv-url-text.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr wchar_t kDialogKey[] = L"{Win32Dlg}";
constexpr wchar_t kProgramScheme[] = L"exe://";

struct Site {
    const wchar_t* scheme;
    CZyvString name;
    CZyvString suffix;
};

Site SiteOfDomain(const wchar_t* scheme, CZyvString domain, bool bCapitalise) {
    if (ZyvStartsWith(domain, L"www") || ZyvStartsWith(domain, L"cgi"))
        domain = domain.Mid(domain.Find(L'.') + 1);
    const CZyvString suffix = ZyvGetPublicSuffix(domain);
    domain.Truncate(domain.GetLength() - suffix.GetLength());

    CZyvString name = domain.Mid(domain.ReverseFind(L'.') + 1);
    if (bCapitalise && !name.IsEmpty())
        name.SetAt(0, ZyvToUpperW(name[0]));
    return {scheme, name, suffix};
}

Site SiteOfUrl(const CZyvString& url, bool bCapitalise) {
    using Family = CZyvUrlInfo::Family;

    CZyvUrlInfo info;
    bool bIpLiteral = false;
    if (!info.ParseHost(url, bIpLiteral))
        return {L"what://", L"(unparseable)", {}};
    if (info.family == Family::File)
        return {L"file://", L"(file)", {}};

    const wchar_t* scheme = info.family == Family::Ftp ? L"ftp://" : L"http://";
    const CZyvString& host = info.host.IsEmpty() && info.family == Family::Other ? info.path : info.host;
    return bIpLiteral ? Site{scheme, host, {}} : SiteOfDomain(scheme, host, bCapitalise);
}

CZyvString ProgramOfCommand(CZyvString command) {
    std::wstring_view rest = command.TrimLeft().View();
    if (!ZyvTakePrefix(rest, L"\""))
        return ZyvTakeUntil(rest, L"/ ");
    const CZyvString quoted = ZyvTakeUntil(rest, L"\"");
    return rest.empty() ? command : quoted;
}

void ZyvSplitFolderAndFile(const CZyvString& path, CZyvString& folder, CZyvString& file) {
    folder = ZyvGetParentFolder(path);
    file = ZyvGetFileName(path);
}

// With a position of -1 all of the text is in front.
void SplitAt(const CZyvString& text, int position, CZyvString& front, CZyvString* back) {
    front = position < 0 ? text : text.Left(position);
    if (back && position >= 0)
        *back = text.Mid(position + 1);
}

} // namespace

CZyvString& ZyvGetSiteKey(CZyvString& key, const CZyvString& url, bool bWithSuffix, bool bWithScheme,
                          bool bCapitalise, bool bKeepProgramCase) {
    if (url == kDialogKey)
        return key = kDialogKey;
    CZyvString lowerUrl = url;
    ZyvMakeLower(lowerUrl);
    if (ZyvStartsWith(lowerUrl, L"about:") || ZyvStartsWith(lowerUrl, L"javascript:") ||
        lowerUrl == L"http://")
        return key = CZyvString();

    Site site{kProgramScheme, {}, {}};
    if (!ZyvMakeProgramKey(bKeepProgramCase ? url : lowerUrl, site.name, nullptr))
        site = SiteOfUrl(lowerUrl, bCapitalise);
    if (!bWithSuffix)
        return key = site.name;
    return key = (bWithScheme ? site.scheme : L"") + site.name + site.suffix;
}

bool ZyvMakeProgramKey(const CZyvString& text, CZyvString& name, CZyvString* rest) {
    name.Empty();
    if (rest)
        rest->Empty();
    if (!ZyvStartsWithNoCase(text, kProgramScheme))
        return false;
    CZyvString command = text.Mid(CZyvString::StringLength(kProgramScheme));
    if (command.TrimLeft(L' ').IsEmpty())
        return false;

    CZyvString folder;
    CZyvString file;
    ZyvSplitFolderAndFile(ProgramOfCommand(command), folder, file);
    if (folder.IsEmpty()) {
        SplitAt(command, command.Find(L'/', 1), name, rest);
    } else {
        SplitAt(file, file.Find(L'/'), name, rest);
        name = ZyvStripExtension(name);
    }
    return true;
}
