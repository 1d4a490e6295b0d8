/*
 * Turns a text that names proxies into one host and port. A script's answer is walked entry by
 * entry and its proxies are tried with a real connection, so that path can block on the network. A
 * manual setting is only parsed, after the value for the URL's scheme has been picked. Both paths
 * share the splitter and the parser, and both report "no proxy" as success with an empty host and
 * port 0.
 */
#include "zyv-lib/net/proxy/zyv-proxy-choice.h"

#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/net/url/zyv-url-text.h"
#include "zyv-lib/net/url/zyv-url.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <optional>

namespace {

constexpr wchar_t kProxyKeyword[] = L"proxy ";
constexpr wchar_t kDirectKeyword[] = L"direct";

// Takes the next entry off a list with ";" between its entries.
CZyvString TakeEntry(std::wstring_view& list) {
    CZyvString entry = ZyvTakeUntil(list, L";");
    ZyvTakePrefix(list, L";");
    return entry.Trim();
}

// "host:port", or with a default port also "host". A failure leaves both results as they were.
bool ParseProxy(CZyvString text, std::optional<int> defaultPort, CZyvStringA& host, int& port) {
    const int colon = text.Trim().Find(L':');
    const CZyvString name = colon > 0 ? text.Left(colon) : text;
    uint16_t givenPort = 0;
    const bool bHasPort =
        colon > 0 ? ZyvUrlParsePort(text.Mid(colon + 1), givenPort) : defaultPort.has_value();
    if (!bHasPort || !ZyvUrlIsSendableHost(name.View()))
        return false;
    host = CZyvStringA(name);
    // Without a colon, bHasPort is true only if defaultPort has a value, so the dereference holds.
    port = colon > 0 ? givenPort : *defaultPort;
    return true;
}

bool Responds(const CZyvStringA& host, int port, int& code, CZyvString& error) {
    // The socket lives only for this statement, so the connection is a test and is not reused.
    return std::make_unique<CZyvSocket>()->Connect(host, port, false, code, error);
}

bool ChooseNoProxy(CZyvStringA& proxyHost, int& proxyPort) {
    proxyHost.Empty();
    proxyPort = 0;
    return true;
}

// From a list such as "http=a:1;https=b:2".
std::optional<CZyvString> FindValueForScheme(std::wstring_view list, const wchar_t* scheme) {
    while (!list.empty()) {
        // With "http=a:1;https=b:2" and "https", the first entry does not match and the second
        // gives "b:2". Entries without "=" are skipped.
        const CZyvString entry = TakeEntry(list);
        const int equals = entry.Find(L'=');
        if (equals >= 0 && ZyvWcsICmp(entry.Left(equals), scheme) == 0)
            return entry.Mid(equals + 1);
    }
    return std::nullopt;
}

} // namespace

bool ZyvPickScriptedProxy(const CZyvStringA& answer, int defaultPort, CZyvStringA& proxyHost, int& proxyPort,
                          int& code, CZyvString& error) {
    const CZyvString entries(answer);
    for (std::wstring_view rest = entries.View(); !rest.empty();) {
        const CZyvString entry = TakeEntry(rest);
        if (ZyvStartsWithNoCase(entry, kDirectKeyword))
            return ChooseNoProxy(proxyHost, proxyPort);
        if (ZyvStartsWithNoCase(entry, kProxyKeyword) &&
            ParseProxy(entry.Mid(CZyvString::StringLength(kProxyKeyword)), defaultPort, proxyHost,
                       proxyPort) &&
            Responds(proxyHost, proxyPort, code, error))
            return true;
    }
    // ParseProxy may have left a proxy here that did not respond, so the results are cleared
    // before failing. An empty answer ends here too.
    ChooseNoProxy(proxyHost, proxyPort);
    return ZyvNetFail(code, error, kZyvNetBadInput, L"none of proxies respond: " + entries);
}

bool ZyvPickManualProxy(const CZyvString& setting, const CZyvStringA& url, CZyvStringA& proxyHost,
                        int& proxyPort, int& code, CZyvString& error) {
    CZyvUrl parsedUrl;
    const wchar_t* scheme = parsedUrl.Crack(CZyvString(url)) ? parsedUrl.GetSchemeName() : L"http";
    const std::optional<CZyvString> value =
        setting.Find(L'=') >= 0 ? FindValueForScheme(setting.View(), scheme) : setting;
    // A list that has no entry for this scheme means a direct connection, not an error.
    if (!value)
        return ChooseNoProxy(proxyHost, proxyPort);
    return ParseProxy(*value, std::nullopt, proxyHost, proxyPort) ||
           ZyvNetFail(code, error, kZyvNetBadInput, L"cannot parse found proxy " + *value);
}
