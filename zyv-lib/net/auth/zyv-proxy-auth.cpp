#include "zyv-lib/net/auth/zyv-proxy-auth.h"

#include "zyv-lib/net/http/zyv-http-status.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

using Verdict = CZyvProxyAuthenticator::Verdict;

bool CZyvProxyAuthenticator::AddLine(CZyvStringA& lines) {
    if (IsIdle() || !(m_connection.connectInProgress || m_connection.SendsThroughHttpProxy()))
        return true;
    const CZyvHttpProxy& proxy = m_connection.proxy;
    if (proxy.userName.IsEmpty())
        return FailWithoutUser(L"Proxy");

    CZyvStringA value;
    switch (m_state) {
    case ZyvAuthState::Basic: value = MakeBasicValue(proxy.userName, proxy.password); break;
    case ZyvAuthState::NtlmNegotiate:
    case ZyvAuthState::NtlmRespond:
        if (!MakeNtlmValue(value, CZyvString(proxy.userName), CZyvString(proxy.password)))
            return Fail(kZyvNetProxyAuth, m_error);
        break;
    case ZyvAuthState::NtlmDone: return true;
    default: return Fail(kZyvNetServerAuth, DescribeBadState(L"bad Proxy Auth state"));
    }
    lines += "Proxy-Authorization: " + value + "\r\n";
    return true;
}

void CZyvProxyAuthenticator::NoteStatus(int status) {
    if (status != kZyvStatusProxyAuthRequired)
        SettleNtlm();
}

Verdict CZyvProxyAuthenticator::AnswerChallenge(const CZyvHttpResponse& response, bool bAttemptsLeft) {
    const CZyvStringA header = response.GetHeader("proxy-authenticate");
    CZyvAuthChallengeMap challenges;
    ZyvAuthScheme scheme;
    if (CZyvString fault; !ZyvHttpParseAuthChallenge(header, challenges, scheme, m_code, fault))
        return Conclude(Verdict::Failed, m_error + L"; proxy header: " + fault);

    switch (scheme) {
    case ZyvAuthScheme::Basic: return AnswerBasic();
    case ZyvAuthScheme::Ntlm: return AnswerNtlm(challenges, bAttemptsLeft);
    default:
        return Conclude(Verdict::Refused,
                        L"Proxy Auth method not supported: " + CZyvString(header) + L", Error: " + m_error);
    }
}

Verdict CZyvProxyAuthenticator::AnswerBasic() {
    if (m_state == ZyvAuthState::Basic)
        return Conclude(Verdict::Refused, L"Incorrect Proxy Basic Authentication Credentials");
    const CZyvStringA asker = m_connection.connectInProgress ? "Connect proxy " + m_connection.origin.host
                                                             : "HTTP proxy " + m_connection.proxy.host;
    m_connection.Log(kZyvLogInfo, L"Basic authentication requested by " + CZyvString(asker));
    m_state = ZyvAuthState::Basic;
    return Verdict::TryAgain;
}

Verdict CZyvProxyAuthenticator::AnswerNtlm(const CZyvAuthChallengeMap& challenges, bool bAttemptsLeft) {
    const auto goOn = [&](int step, const CZyvString& logText) {
        m_connection.Log(kZyvLogInfo, logText);
        return bAttemptsLeft ? Verdict::TryAgain
                             : Conclude(Verdict::Refused,
                                        ZyvFormatted(L"Bad NTLM Proxy Authentication (NTLM-%d)", step));
    };

    switch (m_state) {
    case ZyvAuthState::None:
    case ZyvAuthState::Basic:
        m_state = ZyvAuthState::NtlmNegotiate;
        return goOn(0, L"Proxy NTLM auth negotiation started by " + CZyvString(m_connection.origin.host));
    case ZyvAuthState::NtlmNegotiate:
        if (!ReadNtlmChallenge(challenges))
            return Conclude(Verdict::Failed, m_error);
        return goOn(1, L"Proxy NTLM auth domain: " + m_ntlm.targetName);
    case ZyvAuthState::NtlmRespond:
        return Conclude(Verdict::Refused, L"Incorrect NTLM Proxy Authentication Credentials (NTLM-2)");
    case ZyvAuthState::NtlmDone:
        m_state = ZyvAuthState::NtlmNegotiate;
        return goOn(3, L"Proxy NTLM auth requested again");
    default: return Conclude(Verdict::Refused, DescribeBadNtlmState());
    }
}

Verdict CZyvProxyAuthenticator::Conclude(Verdict verdict, const CZyvString& text) {
    Fail(kZyvNetProxyAuth, text);
    return verdict;
}
