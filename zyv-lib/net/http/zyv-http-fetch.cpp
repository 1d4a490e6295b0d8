#include "zyv-lib/net/http/zyv-http-fetch.h"

#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-http-secrets.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

bool FetchFromServer(CZyvHttpResponse& response, CZyvHttpRequest& request, const CZyvUrl& url,
                     const CZyvStringA& method, CZyvProgressCallback* callback, int& code,
                     CZyvString& error) {
    const CZyvHttpEndpoint server = CZyvHttpEndpoint::FromUrl(url);
    request.urlCracked = true;
    request.host = server.host;
    request.port = server.port;
    request.https = server.https;
    request.httpStyleProxy = server.httpStyleProxy;

    // On the heap: its buffers are large, fetches nest, and a crash report may have little stack left.
    const auto connection = std::make_unique<CZyvHttpConnection>();
    return connection->Open(request, callback, code, error) &&
           response.Run(*connection, method, url.GetRequestTarget(), code, error);
}

bool FetchFromDisk(CZyvHttpResponse& response, const CZyvString& url, int& code, CZyvString& error) {
    for (const wchar_t* prefix : {L"file:///", L"file://"}) {
        if (!ZyvStartsWithNoCase(url, prefix))
            continue;
        CZyvString path = url.Mid(CZyvString::StringLength(prefix));
        ZyvSlashesToBackslashes(path);
        CZyvStringA bytes;
        if (!ZyvReadWholeFile(path, bytes, code, error))
            return ZyvFailIn(L"reading file://: ", error);
        response.body.SetMemoryText(bytes);
        return true;
    }
    return ZyvNetFail(code, error, kZyvNetBadInput, L"Bad File URL: " + url);
}

} // namespace

bool ZyvHttpFetchUrl(CZyvHttpResponse& response, CZyvHttpRequest& request, const CZyvStringA& method,
                     CZyvProgressCallback* callback, int& code, CZyvString& error) {
    code = kZyvNetOk;
    response.headers.RemoveAll();
    CZyvUrl url;
    if (!url.Crack(request.url))
        return ZyvNetFail(code, error, kZyvNetBadInput,
                          L"cannot crack URL " + ZyvHttpDescribeUrl(request.url));

    switch (url.GetScheme()) {
    case kZyvSchemeHttp:
    case kZyvSchemeHttps: return FetchFromServer(response, request, url, method, callback, code, error);
    case kZyvSchemeFile: return FetchFromDisk(response, request.url, code, error);
    default: return ZyvNetFail(code, error, kZyvNetBadInput, L"bad URL: " + ZyvHttpDescribeUrl(request.url));
    }
}
