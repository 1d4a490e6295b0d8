#pragma once

#include "zyv-lib/net/auth/zyv-auth-challenge.h"
#include "zyv-lib/net/auth/zyv-ntlm.h"
#include "zyv-lib/net/http/zyv-http-connection.h"

// What authenticating to a server and to a proxy have in common. An authenticator lives for one exchange over
// sockets and moves one of the connection's two states, which outlive it.
class CZyvAuthenticator {
protected:
    CZyvAuthenticator(CZyvHttpConnection& connection, ZyvAuthState& state, int& code, CZyvString& error)
        : m_connection(connection), m_state(state), m_code(code), m_error(error) {}

    bool IsIdle() const { return m_state == ZyvAuthState::None || m_state == ZyvAuthState::Unset; }
    int GetStateNumber() const { return static_cast<int>(m_state); }

    // The header's value, such as "Basic dTpw" or "NTLM TlRM...", for the state at hand.
    static CZyvStringA MakeBasicValue(const CZyvStringA& user, const CZyvStringA& password);
    bool MakeNtlmValue(CZyvStringA& value, const CZyvString& user, const CZyvString& password);

    // A failure sets the text only.
    bool ReadNtlmChallenge(const CZyvAuthChallengeMap& challenges);
    // For an answer that is no challenge: an NTLM response that was sent has been accepted.
    void SettleNtlm();

    bool Fail(int code, const CZyvString& text) { return ZyvNetFail(m_code, m_error, code, text); }
    // `party` is "Server" or "Proxy".
    bool FailWithoutUser(const wchar_t* party);
    // As in "bad auth state 9, report to" and the support address.
    CZyvString DescribeBadState(const wchar_t* what) const;
    CZyvString DescribeBadNtlmState() const { return DescribeBadState(L"NTLM auth got into bad state"); }

    CZyvHttpConnection& m_connection;
    ZyvAuthState& m_state;
    CZyvNtlmAuth m_ntlm;
    int& m_code;
    CZyvString& m_error;
};
