#pragma once

#include "zyv-lib/net/http/zyv-http-exchange.h"

class CZyvWinInetRequest;

// An exchange over WinINet.
//
// WinINet would follow redirects by itself: without end, with the fragment, without the body, and with the
// request's secrets wherever they lead. So we hold it back and follow in its place, as on the socket.
class CZyvWinInetExchange : public CZyvHttpExchange {
public:
    using CZyvHttpExchange::CZyvHttpExchange;

private:
    Outcome Attempt() override;

    bool Send(CZyvWinInetRequest& request);
    bool SendOnce(CZyvWinInetRequest& request);

    bool ReadHead(HINTERNET request);
    bool ReadRawHead(HINTERNET request);
    bool ReadBody(HINTERNET request);
    bool ReadFollowingAnswer(CZyvWinInetRequest& request);
    // Fails for what WinINet would have to do with an answer that it never saw.
    bool AcceptFollowingAnswer(bool bKeepsCookies);
    bool QueryLocation(HINTERNET request, CZyvString& location, CZyvString& fault) const;

    Outcome ActOnAnswer(CZyvWinInetRequest& request);
    Outcome ActOnFailedSend(CZyvWinInetRequest& request, DWORD sendError);
    Outcome AnswerServerChallenge();
    Outcome FollowHeldRedirect(CZyvWinInetRequest& request);
    Outcome FollowRefusedRedirect(CZyvWinInetRequest& request);
    Outcome Follow(const CZyvString& location, const CZyvString& fault);
    // `note` is completed by the status.
    Outcome TryAgainFor(const wchar_t* note, bool bCorrected);

    CZyvString m_answerMessage; // of this attempt: the status in words, or why there is none
    bool m_bCertificatesOffered = false;
    bool m_bAnswerFollowed = false; // this attempt's answer came after one that WinINet took for the final
};
