#include "zyv-lib/net/auth/zyv-server-auth.h"

#include "zyv-lib/net/auth/zyv-http-passport.h"
#include "zyv-lib/net/http/zyv-http-status.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr int kMaxStaleNonces = 4;
constexpr wchar_t kPassportRefused[] = L"Incorrect Windows Live/MS Passport UserID or Password";

} // namespace

bool CZyvServerAuthenticator::AddLine(CZyvStringA& lines, const CZyvStringA& method,
                                      const CZyvStringA& target) {
    if (IsIdle())
        return true;
    const auto& [user, password] = m_connection.GetCredentials();
    if (user.IsEmpty())
        return FailWithoutUser(L"Server");

    CZyvStringA text;
    switch (m_state) {
    case ZyvAuthState::Basic:
        lines +=
            "Authorization: " + MakeBasicValue(ZyvStringToUtf8(user), ZyvStringToUtf8(password)) + "\r\n";
        return true;
    case ZyvAuthState::Digest:
        if (!m_connection.digest.MakeHeader(text, method, target, user))
            return Refused(L"Digest auth UserID or challenge contains a line break");
        lines += text;
        return true;
    case ZyvAuthState::NtlmNegotiate:
    case ZyvAuthState::NtlmRespond:
        if (!MakeNtlmValue(text, user, password))
            return Refused(m_error);
        lines += "Authorization: " + text + "\r\n";
        return true;
    case ZyvAuthState::PassportTicket: lines += m_passportLine; return true;
    case ZyvAuthState::NtlmDone:
    case ZyvAuthState::PassportSignedInAgain: return true;
    default: return Refused(DescribeBadState(L"bad auth state"));
    }
}

void CZyvServerAuthenticator::NoteStatus(int status) {
    if (!ZyvHttpIsServerChallenge(status))
        SettleNtlm();
    if (ZyvHttpIsSuccess(status) && m_state == ZyvAuthState::PassportSignedInAgain)
        m_state = ZyvAuthState::PassportTicket;
}

bool CZyvServerAuthenticator::AnswerChallenge(const CZyvHttpResponse& response) {
    const CZyvStringA header = response.GetHeader("www-authenticate");
    if (header.IsEmpty())
        return Fail(kZyvNetProtocol, m_error);

    CZyvAuthChallengeMap challenges;
    ZyvAuthScheme scheme;
    if (CZyvString fault; !ZyvHttpParseAuthChallenge(header, challenges, scheme, m_code, fault))
        return Fail(m_code, m_error + L"; auth: " + fault);

    switch (scheme) {
    case ZyvAuthScheme::Basic: return AnswerBasic(response);
    case ZyvAuthScheme::Digest: return AnswerDigest(response, challenges);
    case ZyvAuthScheme::Ntlm: return AnswerNtlm(response, challenges);
    case ZyvAuthScheme::Passport: return Refused(kPassportRefused);
    default: return Refused(L"Auth method not supported: " + CZyvString(header) + L", Error: " + m_error);
    }
}

bool CZyvServerAuthenticator::AnswerBasic(const CZyvHttpResponse& response) {
    if (m_state == ZyvAuthState::Basic)
        return Refused(L"Incorrect Basic auth UserID or Password: " + m_error);
    LogRequest(L"Basic authentication", response);
    return TryAgain(ZyvAuthState::Basic, L"[requesting Basic auth]: ");
}

bool CZyvServerAuthenticator::AnswerDigest(const CZyvHttpResponse& response,
                                           const CZyvAuthChallengeMap& challenges) {
    const auto& [user, password] = m_connection.GetCredentials();
    bool bStale = false;
    m_connection.digest.ParseChallenge(challenges, user, password, bStale);

    if (m_state != ZyvAuthState::Digest) {
        LogRequest(L"Digest authentication", response);
        return TryAgain(ZyvAuthState::Digest, L"[requesting Digest auth]: ");
    }
    if (!bStale)
        return Refused(L"Incorrect Digest auth UserID or Password: " + m_error);
    if (m_staleNonceCount >= kMaxStaleNonces)
        return Refused(L"Digest authentication failed due to everlasting nonce expiration");
    ++m_staleNonceCount;
    return TryAgain(ZyvAuthState::Digest, L"[Digest auth stale nonce]: ");
}

bool CZyvServerAuthenticator::AnswerNtlm(const CZyvHttpResponse& response,
                                         const CZyvAuthChallengeMap& challenges) {
    switch (m_state) {
    case ZyvAuthState::None:
    case ZyvAuthState::Basic:
        LogRequest(L"NTLM auth negotiation", response);
        return TryAgain(ZyvAuthState::NtlmNegotiate, L"[requesting NTLM1 auth]: ");
    case ZyvAuthState::NtlmNegotiate:
        if (!ReadNtlmChallenge(challenges))
            return Refused(m_error);
        m_connection.Log(kZyvLogInfo, L"NTLM auth: " + m_ntlm.targetName);
        return TryAgain(ZyvAuthState::NtlmRespond, L"[requesting NTLM2 auth]: ");
    case ZyvAuthState::NtlmRespond:
        m_state = ZyvAuthState::NtlmNegotiate;
        return Refused(L"Incorrect NTLM Auth UserID or Password: " + m_error);
    case ZyvAuthState::NtlmDone:
        m_connection.Log(kZyvLogInfo, L"NTLM auth requested again");
        return TryAgain(ZyvAuthState::NtlmNegotiate, L"[requesting NTLM3 auth]: ");
    default: return Refused(DescribeBadNtlmState());
    }
}

std::optional<bool> CZyvServerAuthenticator::AnswerRedirect(const CZyvHttpResponse& response,
                                                            const CZyvStringA& method) {
    CZyvAuthChallengeMap challenges;
    ZyvAuthScheme scheme;
    int ignoredCode;
    CZyvString ignoredError;
    if (!ZyvHttpParseAuthChallenge(response.GetHeader("www-authenticate"), challenges, scheme, ignoredCode,
                                   ignoredError) ||
        scheme != ZyvAuthScheme::Passport)
        return std::nullopt;

    if (m_state == ZyvAuthState::PassportSignedInAgain)
        return Refused(kPassportRefused);
    if (m_state != ZyvAuthState::None && m_state != ZyvAuthState::PassportTicket)
        return std::nullopt;

    const auto& [user, password] = m_connection.GetCredentials();
    // No ticket would be sent without a user. The sign-in's own fetches have none, so they never nest.
    if (user.IsEmpty()) {
        m_state = ZyvAuthState::PassportTicket;
        return FailWithoutUser(L"Server");
    }
    const CZyvStringA url = "http://" + m_connection.origin.host + m_connection.requestTarget;
    if (!ZyvHttpPassportLogin(m_passportLine, challenges, m_connection.useProxy, user, password, method, url,
                              m_code, m_error))
        return false;
    const bool bFirst = m_state == ZyvAuthState::None;
    return TryAgain(bFirst ? ZyvAuthState::PassportTicket : ZyvAuthState::PassportSignedInAgain,
                    L"[requested Passport auth]: ");
}

bool CZyvServerAuthenticator::TryAgain(ZyvAuthState state, const wchar_t* note) {
    m_state = state;
    m_attemptNote = note;
    return true;
}

void CZyvServerAuthenticator::LogRequest(const wchar_t* what, const CZyvHttpResponse& response) const {
    m_connection.Log(kZyvLogDetail,
                     ZyvFormatted(L"%s requested by server %S: %S", what,
                                  m_connection.origin.host.GetString(), response.serverName.GetString()));
}
