#include "zyv-lib/net/http/zyv-http-cookies.h"

#include "zyv-lib/net/http/zyv-http-endpoint.h"
#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/portable/io/zyv-file.h"

namespace {

constexpr std::string_view kAttributes[] = {"path",    "domain",   "comment", "max-age",
                                            "version", "httponly", "secure",  "expires"};

CZyvString g_strCookieFolder;

class CCookieTokens {
public:
    explicit CCookieTokens(std::string_view text) : m_rest(text) {}

    // A separator, or the text up to one. Empty only at the end.
    std::string_view Read(bool bStopAtEquals) {
        m_rest.remove_prefix(std::min(m_rest.find_first_not_of(" \t"), m_rest.size()));
        const size_t stop = m_rest.find_first_of(bStopAtEquals ? ";=" : ";");
        const std::string_view token = m_rest.substr(0, std::max<size_t>(stop, 1));
        m_rest.remove_prefix(token.size());
        return token;
    }

private:
    std::string_view m_rest;
};

bool IsAttribute(std::string_view name) {
    return std::ranges::any_of(kAttributes,
                               [&](auto attribute) { return ZyvEqualsNoCaseA(name, attribute); });
}

// In every folder "aux.example.txt" is a device. A site key is in lower case.
bool NamesDevice(std::wstring_view site) {
    const std::wstring_view name = site.substr(0, site.find(L'.'));
    if (name.starts_with(L"com") || name.starts_with(L"lpt"))
        return name.size() == 4 && name.back() >= L'0' && name.back() <= L'9';
    return name == L"con" || name == L"prn" || name == L"aux" || name == L"nul";
}

void StoreCookie(const CZyvStringA& name, const CZyvStringA& value, CZyvCookieJar& jar, bool& bChanged) {
    if (IsAttribute(name.View()) || ZyvHoldsLineBreak(name) || ZyvHoldsLineBreak(value))
        return;
    const auto* held = jar.Lookup(name);
    if (held ? held->value != value : !value.IsEmpty())
        bChanged = true;
    jar.SetAt(name, value);
}

} // namespace

void ZyvHttpParseSetCookie(const CZyvStringA& text, CZyvCookieJar& jar, bool& bChanged) {
    CCookieTokens tokens(text.View());
    for (std::string_view separator = ";"; separator == ";";) {
        const std::string_view name = tokens.Read(true);
        separator = tokens.Read(true);
        if (separator.empty())
            return;
        std::string_view value;
        if (separator == "=") {
            value = tokens.Read(false);
            separator = value == ";" ? std::exchange(value, {}) : tokens.Read(true);
        }
        StoreCookie(CZyvStringA(name), CZyvStringA(value), jar, bChanged);
    }
}

CZyvStringA ZyvHttpSerialiseCookies(const CZyvCookieJar& jar) {
    CZyvStringA text;
    for (const auto& [name, value] : jar)
        text.AppendFormat("%s%s=%s", text.IsEmpty() ? "" : "; ", name.GetString(), value.GetString());
    return text;
}

CZyvString& ZyvGetCookieFolder() {
    return g_strCookieFolder;
}

CZyvStringA CZyvHttpCookies::MakeLine(const CZyvStringA& host) {
    if (!enabled)
        return {};
    if (!ZyvEqualsNoCaseA(host.View(), m_loadedHost.View()))
        LoadFile(host);
    return m_jar.IsEmpty() ? CZyvStringA() : "Cookie: " + ZyvHttpSerialiseCookies(m_jar) + "\r\n";
}

bool CZyvHttpCookies::Store(const CZyvStringA& host, const CZyvStringA& setCookie, int& code,
                            CZyvString& error) {
    bool bChanged = false;
    if (enabled)
        ZyvHttpParseSetCookie(setCookie, m_jar, bChanged);
    const CZyvString path = bChanged ? GetFilePath(host) : CZyvString();
    return path.IsEmpty() || ZyvWriteFileText(path, ZyvHttpSerialiseCookies(m_jar), code, error) ||
           ZyvFailIn(L"writing cookie: ", error);
}

void CZyvHttpCookies::Forget() {
    m_jar.RemoveAll();
    m_loadedHost.Empty();
}

CZyvString CZyvHttpCookies::GetFilePath(const CZyvStringA& host) const {
    if (!useFiles || g_strCookieFolder.IsEmpty())
        return {};
    const CZyvString site = ZyvHttpSiteOfHost(host);
    if (site.IsEmpty() || NamesDevice(site.View()))
        return {};
    return ZyvJoinPath(g_strCookieFolder, site + L".txt");
}

void CZyvHttpCookies::LoadFile(const CZyvStringA& host) {
    m_loadedHost = host;
    const CZyvString path = GetFilePath(host);
    CZyvStringA text;
    int ignoredCode;
    CZyvString ignoredError;
    if (path.IsEmpty() || !ZyvReadWholeFile(path, text, ignoredCode, ignoredError))
        return;
    // An editor may have ended the file with a line break.
    bool bChanged = false;
    ZyvHttpParseSetCookie(text.TrimRight('\n').TrimRight('\r'), m_jar, bChanged);
}
