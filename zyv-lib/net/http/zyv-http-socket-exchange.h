#pragma once

#include "zyv-lib/net/auth/zyv-proxy-auth.h"
#include "zyv-lib/net/auth/zyv-server-auth.h"
#include "zyv-lib/net/http/zyv-http-exchange.h"

#include <optional>

// An exchange over our own socket.
class CZyvSocketExchange : public CZyvHttpExchange {
public:
    CZyvSocketExchange(CZyvHttpConnection& connection, const CZyvStringA& method, const CZyvStringA& target,
                       CZyvHttpResponse& response, bool bReadToClose, int& code, CZyvString& error);

private:
    // Empty when the step went well, and the attempt goes on.
    using Interruption = std::optional<Outcome>;

    Outcome Attempt() override;
    bool EnsureConnected();

    Interruption SendRequest();
    bool MakeExtraLines(CZyvStringA& lines);
    CZyvStringA MakeRequestLine() const;
    bool SendBody();

    Interruption ReceiveFinalHead();
    bool ReceiveHead();
    Interruption ReceiveBody();
    bool FinishAnswer();
    bool StoreCookies();

    Outcome ActOnStatus();
    Outcome AnswerProxyChallenge();
    Outcome FollowRedirect();
    Outcome RetryLater();

    Outcome SendFailed();
    // After a failed step: closes the socket, and tries again if that is allowed and the connection broke.
    Outcome RetryOrFail(bool bBroken, int attemptBound, const wchar_t* step);
    bool IsTransferError() const { return m_code == kZyvNetConnection || m_code == kZyvNetClosedEarly; }
    // The peer is the proxy, which gets none of the server's secrets, and may not stand in for the server.
    bool IsTunnelRequest() const { return m_connection.connectInProgress; }

    CZyvSocket& m_socket;
    const bool m_bReadToClose;
    CZyvServerAuthenticator m_serverAuth;
    CZyvProxyAuthenticator m_proxyAuth;
    bool m_bBodyHeldBack = false; // until the server answers 100
    bool m_bTryDirect = false;
};
