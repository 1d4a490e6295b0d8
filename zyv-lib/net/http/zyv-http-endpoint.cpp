#include "zyv-lib/net/http/zyv-http-endpoint.h"

#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/net/url/zyv-site-key.h"
#include "zyv-lib/net/url/zyv-url-info.h"
#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

bool IsDnsNameCharacter(char character) {
    constexpr int kDigitsAndLetters = 36;
    return ZyvDigitValue(character, kDigitsAndLetters) >= 0 || character == '.' || character == '-' ||
           character == '_';
}

} // namespace

CZyvHttpEndpoint CZyvHttpEndpoint::FromUrl(const CZyvUrl& url) {
    const bool bHttps = url.GetScheme() == kZyvSchemeHttps;
    return {CZyvStringA(url.GetHostName()), url.GetPort(), bHttps, !bHttps};
}

CZyvStringA CZyvHttpEndpoint::GetHostAndPort() const {
    return ZyvFormatted("%s:%d", host.GetString(), port);
}

bool CZyvHttpEndpoint::IsSameServer(const CZyvHttpEndpoint& other) const {
    return ZyvEqualsNoCaseA(host.View(), other.host.View()) && port == other.port && https == other.https;
}

bool CZyvHttpEndpoint::SharesSecretsWith(const CZyvHttpEndpoint& next) const {
    if (https && !next.https)
        return false;
    if (ZyvEqualsNoCaseA(host.View(), next.host.View()))
        return true;
    const CZyvString site = ZyvHttpSiteOfHost(host);
    return !site.IsEmpty() && site == ZyvHttpSiteOfHost(next.host);
}

bool CZyvHttpEndpoint::SharesCredentialsWith(const CZyvHttpEndpoint& next) const {
    if (!ZyvEqualsNoCaseA(host.View(), next.host.View()) || (https && !next.https))
        return false;
    const bool bUpgrade = !https && next.https && port == ZyvUrlDefaultPort(kZyvSchemeHttp) &&
                          next.port == ZyvUrlDefaultPort(kZyvSchemeHttps);
    return port == next.port || bUpgrade;
}

CZyvString ZyvHttpSiteOfHost(const CZyvStringA& host) {
    CZyvString key;
    // With its final dot, "a.example." would have the key "example.", as would every other such host.
    const CZyvStringA name = CZyvStringA(host).TrimRight('.');
    if (name.IsEmpty() || !std::ranges::all_of(name.View(), IsDnsNameCharacter))
        return key;
    // The key drops a first label that begins with "www" or "cgi". It gets one to drop, or "www1.example" and
    // "cgi2.example" would both be the site "example".
    const CZyvString wideName(name);
    const wchar_t* start = ZyvIsIpLiteral(wideName) ? L"http://" : L"http://www.";
    return ZyvGetSiteKey(key, start + wideName, true, false, false, false);
}
