#include "zyv-lib/net/auth/zyv-authenticator.h"

#include "kv-settings.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-crypt.h"

CZyvStringA CZyvAuthenticator::MakeBasicValue(const CZyvStringA& user, const CZyvStringA& password) {
    CZyvStringA encoded;
    return "Basic " + ZyvBase64EncodeString(encoded, user + ":" + password);
}

bool CZyvAuthenticator::MakeNtlmValue(CZyvStringA& value, const CZyvString& user,
                                      const CZyvString& password) {
    CZyvStringA message;
    if (m_state == ZyvAuthState::NtlmNegotiate)
        ZyvNtlmMakeType1(message);
    else if (!ZyvNtlmMakeType3(m_ntlm, message, user, password, m_error))
        return false;
    value = "NTLM " + message;
    return true;
}

bool CZyvAuthenticator::ReadNtlmChallenge(const CZyvAuthChallengeMap& challenges) {
    if (!ZyvNtlmParseType2(m_ntlm, ZyvGetAuthDataToken(challenges, "ntlm"), m_error))
        return false;
    m_state = ZyvAuthState::NtlmRespond;
    return true;
}

void CZyvAuthenticator::SettleNtlm() {
    if (m_state == ZyvAuthState::NtlmRespond)
        m_state = ZyvAuthState::NtlmDone;
}

bool CZyvAuthenticator::FailWithoutUser(const wchar_t* party) {
    return ZyvNetFail(m_code, m_error, kZyvNetServerAuth,
                      L"%s requests authentication %d, but you have not provided even UserID", party,
                      GetStateNumber());
}

CZyvString CZyvAuthenticator::DescribeBadState(const wchar_t* what) const {
    return ZyvFormatted(L"%s %d, report to %s", what, GetStateNumber(), kKvSupportEmail);
}
