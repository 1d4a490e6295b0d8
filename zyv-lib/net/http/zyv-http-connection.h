#pragma once

#include "zyv-lib/net/auth/zyv-auth-state.h"
#include "zyv-lib/net/auth/zyv-http-digest.h"
#include "zyv-lib/net/http/zyv-http-byte-source.h"
#include "zyv-lib/net/http/zyv-http-cookies.h"
#include "zyv-lib/net/http/zyv-http-endpoint.h"
#include "zyv-lib/net/http/zyv-http-proxy-settings.h"
#include "zyv-lib/net/http/zyv-http-request.h"
#include "zyv-lib/net/http/zyv-http-response.h"
#include "zyv-lib/net/http/zyv-wininet-session.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/net/zyv-progress.h"
#include "zyv-lib/portable/util/zyv-time.h"

// One client connection to an HTTP or HTTPS server, over our own socket or over WinINet. Open it, then run
// exchanges on it; it reconnects by itself. Every call blocks. For one thread at a time.
//
// The fields are the state that the connection shares with its exchanges and their authenticators.
class CZyvHttpConnection {
public:
    static constexpr int kDefaultAttemptLimit = 5;

    CZyvHttpConnection() = default;
    CZyvHttpConnection(const CZyvHttpConnection&) = delete;
    CZyvHttpConnection& operator=(const CZyvHttpConnection&) = delete;

    // Setting up.

    // Takes over the request's settings, whose host and port must be filled, and connects.
    bool Open(const CZyvHttpRequest& request, CZyvProgressCallback* progress, int& code, CZyvString& error);
    // Chooses a proxy and connects to `origin`, which with bTakeTarget first becomes the configured server.
    // When the proxy is of no use, it connects directly.
    bool Connect(bool bLogProxyChoice, bool bTakeTarget, CZyvProgressCallback* progress, int& code,
                 CZyvString& error);
    // Opens the socket again, the way that Connect chose.
    bool Reconnect(int& code, CZyvString& error);
    void Close();
    // Always true; code and text still tell what went wrong with the socket.
    bool Close(int& code, CZyvString& error);
    // Closes, and gives every field its default.
    void Reset();

    // Exchanging.

    // Sends the request and receives its answer, in as many attempts as challenges, redirects, waits and lost
    // connections call for. True for a status from 200 to 299. Without bReadToClose, an answer that announces
    // no length has no body.
    bool Exchange(const CZyvStringA& method, const CZyvStringA& target, CZyvHttpResponse& response,
                  bool bReadToClose, int& code, CZyvString& error);

    // The pause that a busy server asks for; it uses up no attempt. Fails when it is stopped, or when the
    // server's progress text has stayed the same for three minutes.
    bool WaitBeforeRetry(const CZyvStringA& progressText, CZyvStringA& rememberedText, CZyvTime& waitStart,
                         int& attempt, int& code, CZyvString& error) const;

    // The steps of an exchange that move bytes. Those that take `lastActivity` refresh it with every block.

    // Writes the whole head into the socket's buffer. The request line comes without its line break.
    bool BuildRequestHead(const CZyvStringA& requestLine, const CZyvStringA& extraLines,
                          int64_t contentLength, int& code, CZyvString& error);
    bool SendUpload(CZyvHttpUploadSource& source, const CZyvHttpResponse& response, CZyvTime& lastActivity,
                    int& code, CZyvString& error);
    // Adds the bytes written to `total`.
    static bool WriteWinInet(HINTERNET request, const void* bytes, DWORD count, int64_t& total, int& code,
                             CZyvString& error);
    // From either transport's bytes. Turns the body's announced length into its byte count.
    bool ReceiveBodyToFile(CZyvHttpByteSource& source, const CZyvString& path, CZyvHttpResponse& response,
                           CZyvTime& lastActivity, int& code, CZyvString& error);

    // Secrets.

    // Empty while they are withheld.
    const CZyvHttpCredentials& GetCredentials() const;
    // Closes, and makes another server the origin. If that may not share the present one's secrets, or its
    // user name and password, they are withheld from now on.
    void MoveTo(const CZyvHttpEndpoint& server);

    bool SendsThroughHttpProxy() const { return useProxy && origin.httpStyleProxy; }
    // Connects directly from now on.
    void DropProxy();

    void Log(int level, const CZyvString& text) const { ZyvLogTo(callback, level, text); }
    bool LogsDetail() const { return callback && callback->IsLogLevelOn(kZyvLogDetail); }
    bool IsStopRequested() const { return callback && callback->IsStopRequested(); }

    // As the caller asked. While a tunnel is set up, `configured` and `origin` hold the proxy.
    CZyvHttpEndpoint configured;
    CZyvHttpCredentials credentials;
    CZyvProgressCallback* callback = nullptr; // not owned
    bool useWinInet = false;
    int attemptLimit = kDefaultAttemptLimit;
    CZyvString clientCertificateFile;

    // Where redirects have led.
    CZyvHttpEndpoint origin;
    CZyvStringA url; // for proxy discovery
    CZyvStringA requestTarget;
    int redirectCount = 0;
    bool secretsWithheld = false;     // the site's: cookies, and the caller's own lines that carry them
    bool credentialsWithheld = false; // the server's user name and password
    bool leftTls = false;

    // The way there.
    CZyvSocket socket;
    CZyvWinInetSession winInet;
    CZyvStringA peerAddress; // after a direct connect
    bool connected = false;
    bool closeAfterAnswer = false;
    bool useProxy = true;
    CZyvHttpProxy proxy;
    bool connectInProgress = false; // the exchange that runs is a CONNECT

    ZyvAuthState serverAuthState = ZyvAuthState::None;
    ZyvAuthState proxyAuthState = ZyvAuthState::None;
    CZyvDigestAuth digest;
    CZyvHttpCookies cookies;

private:
    bool ConnectWinInet(int& code, CZyvString& error);
    bool ConnectSocket(int& code, CZyvString& error);
    bool ChooseProxy(int& code, CZyvString& error);
    bool ConnectDirectly(int& code, CZyvString& error);
    bool OpenTunnel(int& code, CZyvString& error);
    bool SecureTunnel(bool bFirstAttempt, int& code, CZyvString& error);
    void ReturnToConfiguredServer();
};
