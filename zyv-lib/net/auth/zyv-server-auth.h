#pragma once

#include "zyv-lib/net/auth/zyv-authenticator.h"

#include <optional>

// Authenticates to the origin server with Basic, Digest, NTLM or Passport. Each step that leads to another
// attempt names itself in the exchange's attempt note.
class CZyvServerAuthenticator : public CZyvAuthenticator {
public:
    CZyvServerAuthenticator(CZyvHttpConnection& connection, CZyvString& attemptNote, int& code,
                            CZyvString& error)
        : CZyvAuthenticator(connection, connection.serverAuthState, code, error), m_attemptNote(attemptNote) {
    }

    // Appends the Authorization line, if the state asks for one.
    bool AddLine(CZyvStringA& lines, const CZyvStringA& method, const CZyvStringA& target);
    // Call it for every answer, before the two below.
    void NoteStatus(int status);

    // For 401 and 403, with the error text already telling that status. True means: try again.
    bool AnswerChallenge(const CZyvHttpResponse& response);

    // Passport's challenge comes as a redirect. When that is no challenge, or none that we are in a state to
    // answer, there is no result and the redirect is to be followed. True means: try again.
    std::optional<bool> AnswerRedirect(const CZyvHttpResponse& response, const CZyvStringA& method);

private:
    bool AnswerBasic(const CZyvHttpResponse& response);
    bool AnswerDigest(const CZyvHttpResponse& response, const CZyvAuthChallengeMap& challenges);
    bool AnswerNtlm(const CZyvHttpResponse& response, const CZyvAuthChallengeMap& challenges);

    bool TryAgain(ZyvAuthState state, const wchar_t* note);
    bool Refused(const CZyvString& text) { return Fail(kZyvNetServerAuth, text); }
    void LogRequest(const wchar_t* what, const CZyvHttpResponse& response) const;

    CZyvString& m_attemptNote;
    int m_staleNonceCount = 0;
    CZyvStringA m_passportLine;
};
