// Setting a connection up: the choice of transport and proxy, and the CONNECT tunnel.
#include "zyv-lib/net/http/zyv-http-connection.h"

#include "zyv-lib/net/http/zyv-http-secrets.h"
#include "zyv-lib/net/proxy/zyv-find-proxy.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

CZyvProxySettings g_proxySettings;
// What a connection gives a server that is to get none of the caller's credentials.
const CZyvHttpCredentials kNoCredentials;

} // namespace

CZyvProxySettings& ZyvGetProxySettings() {
    return g_proxySettings;
}

bool CZyvHttpConnection::Open(const CZyvHttpRequest& request, CZyvProgressCallback* progress, int& code,
                              CZyvString& error) {
    // An absolute URL would go to the proxy without TLS.
    configured = {request.host, request.port, request.https, request.httpStyleProxy && !request.https};
    credentials = {request.userName, request.password};
    cookies.enabled = request.useCookies;
    cookies.useFiles = request.useCookieFiles;
    useWinInet = request.useWinInet;
    useProxy = request.useProxy;
    url = CZyvStringA(request.url);
    clientCertificateFile = request.clientCertificateFile;
    socket.SetConnectTimeout(request.connectTimeout);
    socket.SetIoTimeout(request.ioTimeout);
    return Connect(true, true, progress, code, error);
}

bool CZyvHttpConnection::Connect(bool bLogProxyChoice, bool bTakeTarget, CZyvProgressCallback* progress,
                                 int& code, CZyvString& error) {
    callback = progress;
    if (bTakeTarget) {
        origin = configured;
        secretsWithheld = credentialsWithheld = leftTls = false;
        cookies.Forget();
    }
    redirectCount = 0;
    if (origin.host.IsEmpty())
        return ZyvNetFail(code, error, kZyvNetBadInput, L"cannot connect to host with empty name");
    if (!ZyvUrlIsSendableHost(CZyvString(origin.host).View()))
        return ZyvNetFail(code, error, kZyvNetBadInput, L"bad URL: " + ZyvHttpDescribeUrl(CZyvString(url)));

    connectInProgress = false;
    closeAfterAnswer = false;
    proxyAuthState = ZyvAuthState::None;
    requestTarget.Empty();
    if (!(useWinInet ? ConnectWinInet(code, error) : ConnectSocket(code, error))) {
        Close();
        return false;
    }
    if (bLogProxyChoice && !proxy.host.IsEmpty())
        Log(kZyvLogInfo, ZyvFormatted(L"Using proxy %S:%d http-style=%d", proxy.host.GetString(), proxy.port,
                                      configured.httpStyleProxy));
    serverAuthState = ZyvAuthState::None;
    connected = true;
    return true;
}

bool CZyvHttpConnection::ConnectWinInet(int& code, CZyvString& error) {
    if (g_proxySettings.autoDetect || g_proxySettings.manual) {
        proxy.userName = g_proxySettings.proxy.userName;
        proxy.password = g_proxySettings.proxy.password;
    }
    winInet.Reset();
    return winInet.Open(origin, GetCredentials(), callback, code, error);
}

bool CZyvHttpConnection::ConnectSocket(int& code, CZyvString& error) {
    socket.SetProgressCallback(callback);
    const auto fallBack = [&] {
        Log(kZyvLogFallback, L"CONNECT proxy error, try direct connection: " + error);
        return ConnectDirectly(code, error);
    };

    for (const bool bFirstTlsAttempt : {true, false}) {
        if (!ChooseProxy(code, error))
            return fallBack();
        if (proxy.host.IsEmpty())
            return ConnectDirectly(code, error);
        if (!socket.Connect(proxy.host, proxy.port, false, code, error))
            return fallBack();
        if (origin.httpStyleProxy)
            return true;
        if (!OpenTunnel(code, error)) {
            ZyvFailIn(L"Connect to Proxy: ", error);
            return fallBack();
        }
        if (SecureTunnel(bFirstTlsAttempt, code, error))
            return true;
        Close();
    }
    return false;
}

bool CZyvHttpConnection::ChooseProxy(int& code, CZyvString& error) {
    if (ZyvIsPrivateAddress(origin.host))
        DropProxy();
    if (!useProxy || !(g_proxySettings.autoDetect || g_proxySettings.manual))
        return true;

    proxy = g_proxySettings.proxy;
    if (!g_proxySettings.autoDetect)
        return true;
    if (const int schemeEnd = url.Find("://"); schemeEnd >= 0)
        url = (origin.https ? "https" : "http") + url.Mid(schemeEnd);
    return ZyvFindProxy(origin.host, origin.port, url, proxy.host, proxy.port, proxy.userName, proxy.password,
                        code, error);
}

bool CZyvHttpConnection::ConnectDirectly(int& code, CZyvString& error) {
    DropProxy();
    socket.SetClientCertificateFile(clientCertificateFile);
    if (!socket.Connect(origin.host, origin.port, origin.https, code, error))
        return false;
    peerAddress = socket.GetAddressText();
    return true;
}

bool CZyvHttpConnection::OpenTunnel(int& code, CZyvString& error) {
    // For this one exchange the proxy is the server, so that a lost socket reconnects to it.
    const CZyvHttpEndpoint proxyServer{proxy.host, proxy.port, false, false};
    const CZyvHttpEndpoint savedConfigured = std::exchange(configured, proxyServer);
    const CZyvHttpEndpoint savedOrigin = std::exchange(origin, proxyServer);
    DropProxy();
    connectInProgress = true;

    CZyvHttpResponse response;
    response.requestHeaders = "Proxy-Connection: Keep-Alive\r\n";
    const bool bOpened = Exchange("CONNECT", savedOrigin.GetHostAndPort(), response, false, code, error);

    connectInProgress = false;
    useProxy = true;
    proxy.host = proxyServer.host;
    proxy.port = proxyServer.port;
    origin = savedOrigin;
    configured = savedConfigured;
    return bOpened;
}

bool CZyvHttpConnection::SecureTunnel(bool bFirstAttempt, int& code, CZyvString& error) {
    return !origin.https ||
           socket.SwitchToSsl(origin.host, bFirstAttempt, clientCertificateFile, code, error);
}

bool CZyvHttpConnection::Reconnect(int& code, CZyvString& error) {
    if (proxy.host.IsEmpty()) {
        connected = ConnectDirectly(code, error);
    } else {
        connected = socket.Connect(proxy.host, proxy.port, false, code, error) &&
                    (origin.httpStyleProxy || (OpenTunnel(code, error) && SecureTunnel(true, code, error)));
    }
    // A tunnel that did not get its TLS must never carry a request.
    if (!connected)
        Close();
    return connected;
}

const CZyvHttpCredentials& CZyvHttpConnection::GetCredentials() const {
    return credentialsWithheld ? kNoCredentials : credentials;
}

void CZyvHttpConnection::MoveTo(const CZyvHttpEndpoint& server) {
    Close();
    winInet.Reset();
    serverAuthState = ZyvAuthState::None;
    if (!origin.SharesCredentialsWith(server)) {
        credentialsWithheld = true;
        digest = {};
    }
    if (!origin.SharesSecretsWith(server)) {
        secretsWithheld = true;
        cookies.Forget();
    }
    if (origin.https && !server.https) {
        leftTls = true;
        // The site's file would bring back the cookies just forgotten.
        cookies.useFiles = false;
    }
    origin = server;
}

// An earlier exchange may have been redirected.
void CZyvHttpConnection::ReturnToConfiguredServer() {
    if (!origin.host.IsEmpty() && !origin.IsSameServer(configured))
        MoveTo(configured);
    origin = configured;
    secretsWithheld = credentialsWithheld = leftTls = false;
}

void CZyvHttpConnection::DropProxy() {
    useProxy = false;
    proxy.host.Empty();
    proxy.port = 0;
}

void CZyvHttpConnection::Close() {
    socket.CloseQuiet();
    winInet.Close();
    connected = false;
}

bool CZyvHttpConnection::Close(int& code, CZyvString& error) {
    socket.Close(false, code, error);
    Close();
    return true;
}

void CZyvHttpConnection::Reset() {
    std::destroy_at(this);
    std::construct_at(this);
}
