#pragma once

#include "zyv-lib/net/http/zyv-http-endpoint.h"
#include "zyv-lib/net/http/zyv-http-proxy-settings.h"
#include "zyv-lib/net/http/zyv-wininet.h"
#include "zyv-lib/net/zyv-progress.h"

// WinINet's two handles for one server. WinINet chooses the proxy and answers challenges by itself; we only
// hand it the credentials, once.
class CZyvWinInetSession {
public:
    // Opens whichever handle is missing. A time-out that cannot be set leaves a text, but is no failure.
    bool Open(const CZyvHttpEndpoint& server, const CZyvHttpCredentials& credentials,
              CZyvProgressCallback* callback, int& code, CZyvString& error);
    void CloseConnectHandle() { m_connect.Close(); }
    void Close();
    // Closes, and forgets that credentials were supplied.
    void Reset();

    HINTERNET GetConnectHandle() const { return m_connect.Get(); }

    bool SupplyServerCredentials(const CZyvHttpCredentials& credentials, CZyvProgressCallback* callback,
                                 int& code, CZyvString& error);
    bool SupplyProxyCredentials(const CZyvHttpProxy& proxy, CZyvProgressCallback* callback, int& code,
                                CZyvString& error);
    bool HasServerCredentials() const { return m_bServerCredentialsGiven; }
    bool HasProxyCredentials() const { return m_bProxyCredentialsGiven; }

private:
    bool OpenSession(CZyvProgressCallback* callback, int& code, CZyvString& error);
    void SetTimeouts(CZyvString& error);

    CZyvWinInetHandle m_session;
    CZyvWinInetHandle m_connect;
    CZyvStringA m_host; // that the handles were made for
    bool m_bServerCredentialsGiven = false;
    bool m_bProxyCredentialsGiven = false;
};
