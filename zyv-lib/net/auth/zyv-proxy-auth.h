#pragma once

#include "zyv-lib/net/auth/zyv-authenticator.h"

// Authenticates to a proxy with Basic or NTLM.
class CZyvProxyAuthenticator : public CZyvAuthenticator {
public:
    enum class Verdict {
        TryAgain,
        Refused, // this proxy will not serve us; a direct connection may still do
        Failed,
    };

    CZyvProxyAuthenticator(CZyvHttpConnection& connection, int& code, CZyvString& error)
        : CZyvAuthenticator(connection, connection.proxyAuthState, code, error) {}

    // Appends the Proxy-Authorization line, if the state asks for one and the request is for a proxy to read.
    bool AddLine(CZyvStringA& lines);
    // Call it for every answer, before AnswerChallenge.
    void NoteStatus(int status);
    // For 407, with the error text already telling that status.
    Verdict AnswerChallenge(const CZyvHttpResponse& response, bool bAttemptsLeft);

private:
    Verdict AnswerBasic();
    Verdict AnswerNtlm(const CZyvAuthChallengeMap& challenges, bool bAttemptsLeft);
    Verdict Conclude(Verdict verdict, const CZyvString& text);
};
