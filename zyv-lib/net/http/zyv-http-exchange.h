#pragma once

#include "zyv-lib/net/http/zyv-http-connection.h"

// One call of CZyvHttpConnection::Exchange: the loop of attempts, and the steps that both transports share.
class CZyvHttpExchange {
public:
    CZyvHttpExchange(CZyvHttpConnection& connection, const CZyvStringA& method, const CZyvStringA& target,
                     CZyvHttpResponse& response, int& code, CZyvString& error);
    virtual ~CZyvHttpExchange() = default;

    bool Run();

protected:
    // How an attempt ends. Failed has filled code and text.
    enum class Outcome { Succeeded, TryAgain, Failed };

    // Starts with an empty answer.
    virtual Outcome Attempt() = 0;

    static Outcome TryAgainIf(bool bCorrected) { return bCorrected ? Outcome::TryAgain : Outcome::Failed; }
    Outcome Fail(int code, const CZyvString& text);
    // Counts this attempt; fails when it is one too many.
    bool CountAttempt();
    void NoteIfFirst(const CZyvString& note);

    // The caller's header lines, as far as the receiver of this attempt may see them.
    CZyvStringA GetCallersLines() const;

    // Where the answer's body goes: the caller's file, a temporary one or, with an empty path, memory.
    bool ChooseBodyFile(CZyvString& path);
    bool WaitAsServerAsks();
    // A location that we follow: an http or https URL. Any other scheme would be fetched as if it were http.
    static bool CrackLocation(const CZyvString& location, CZyvUrl& url);
    // Aims the next attempt at the URL, and connects to its server if that is another one.
    bool Redirect(const CZyvString& location, const CZyvUrl& url, bool& bMoved);

    CZyvHttpConnection& m_connection;
    CZyvHttpResponse& m_response;
    int& m_code;
    CZyvString& m_error;

    CZyvStringA m_method;
    CZyvStringA m_target;
    int m_attempt = -1;       // the first counts 0
    CZyvString m_attemptNote; // why there was another attempt; it leads the text when they run out
    CZyvTime m_lastActivity = CZyvTime::Now();

private:
    bool PrepareRequestBody(CZyvString& description);
    void ResetAnswer();

    CZyvString m_callersFile;
    CZyvStringA m_lastProgressText;
};
