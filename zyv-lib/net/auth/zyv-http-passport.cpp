#include "zyv-lib/net/auth/zyv-http-passport.h"

#include "kv-settings.h"
#include "zyv-lib/net/http/zyv-http-fetch.h"
#include "zyv-lib/net/url/zyv-url-escape.h"
#include "zyv-lib/net/zyv-net-error.h"

namespace {

constexpr int kMinTicketLength = 20;
constexpr const char* kEchoedParameters[] = {"ct", "rver", "wp", "id", "ru", "lc"};

// The value of "DALogin" in a list such as "DARealm=a,DALogin=b/login,DAReg=c".
CZyvStringA FindLoginAddress(const CZyvStringA& urls) {
    const int name = urls.Find("DALogin");
    const int equals = name < 0 ? -1 : urls.Find('=', name);
    if (equals < 0)
        return {};
    const CZyvStringA rest = urls.Mid(equals + 1);
    const int comma = rest.Find(',');
    return comma < 0 ? rest : rest.Left(comma);
}

bool AskNexus(bool bUseProxy, CZyvString& loginUrl, int& code, CZyvString& error) {
    CZyvHttpRequest request;
    request.url = L"https://" + CZyvString(kKvPassportHost) + L"/rdr/pprdr.asp";
    request.useCookies = true;
    request.useCookieFiles = true;
    request.useProxy = bUseProxy;
    CZyvHttpResponse response;
    if (!ZyvHttpFetchUrl(response, request, "GET", nullptr, code, error))
        return false;
    loginUrl = L"https://" + CZyvString(FindLoginAddress(response.GetHeader("passporturls")));
    return true;
}

CZyvStringA MakeSignInLine(const CZyvAuthChallengeMap& challenges, const CZyvString& user,
                           const CZyvString& password, const CZyvStringA& method,
                           const CZyvStringA& requestedUrl) {
    CZyvStringA line = "Authorization: Passport1.4 sign-in=" + ZyvUrlEscapeUtf8(user, true);
    line += ",pwd=" + ZyvUrlEscapeUtf8(password, true) + ",OrgVerb=" + method + ",OrgUrl=" + requestedUrl;
    for (const char* name : kEchoedParameters)
        line.AppendFormat(",%s=%s", name, ZyvGetAuthParameter(challenges, "passport1.4", name).GetString());
    return line + "\r\n";
}

bool TakeTicket(const CZyvStringA& info, CZyvStringA& ticketLine, int& code, CZyvString& error) {
    const int start = info.Find("from-PP");
    if (start < 0)
        return ZyvNetFail(code, error, kZyvNetProtocol, L"Bad from-PP: " + CZyvString(info));
    const CZyvStringA ticket = info.Mid(start);
    if (ticket.GetLength() < kMinTicketLength)
        return ZyvNetFail(code, error, kZyvNetProtocol, L"Passport auth bad: " + CZyvString(ticket));
    ticketLine = "Authorization: Passport1.4 " + ticket + "\r\n";
    return true;
}

} // namespace

bool ZyvHttpPassportLogin(CZyvStringA& ticketLine, const CZyvAuthChallengeMap& challenges, bool bUseProxy,
                          const CZyvString& user, const CZyvString& password, const CZyvStringA& method,
                          const CZyvStringA& requestedUrl, int& code, CZyvString& error) {
    CZyvHttpRequest request;
    request.useProxy = bUseProxy;
    if (!AskNexus(bUseProxy, request.url, code, error))
        return false;

    CZyvHttpResponse response;
    response.requestHeaders = MakeSignInLine(challenges, user, password, method, requestedUrl);
    if (!ZyvHttpFetchUrl(response, request, "GET", nullptr, code, error))
        return ZyvNetFail(code, error, kZyvNetProtocol, L"Passport auth error: " + error);
    return TakeTicket(response.GetHeader("authentication-info"), ticketLine, code, error);
}
