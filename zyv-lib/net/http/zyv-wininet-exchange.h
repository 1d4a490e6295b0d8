#pragma once

#include "zyv-lib/net/http/zyv-http-exchange.h"

class CZyvWinInetRequest;

// An exchange over WinINet.
//
// WinINet follows redirects by itself, and takes the request's secrets along wherever they lead. So while a
// request carries any, we hold WinINet back and follow in its place, by its rules.
class CZyvWinInetExchange : public CZyvHttpExchange {
public:
    using CZyvHttpExchange::CZyvHttpExchange;

private:
    Outcome Attempt() override;
    bool CarriesSecrets() const;

    bool Send(CZyvWinInetRequest& request);
    bool SendOnce(CZyvWinInetRequest& request);

    bool ReadHead(HINTERNET request);
    bool ReadBody(HINTERNET request);

    Outcome ActOnAnswer(CZyvWinInetRequest& request, bool bRedirectsHeld);
    Outcome ActOnFailedSend(CZyvWinInetRequest& request, DWORD sendError);
    Outcome AnswerServerChallenge();
    Outcome FollowHeldRedirect(CZyvWinInetRequest& request);
    Outcome FollowRefusedRedirect(CZyvWinInetRequest& request);
    Outcome Follow(const CZyvString& location, const CZyvString& fault);
    // `note` is completed by the status.
    Outcome TryAgainFor(const wchar_t* note, bool bCorrected);

    CZyvString m_answerMessage; // of this attempt: the status in words, or why there is none
    bool m_bCertificatesOffered = false;
    bool m_bBodyDropped = false; // a redirect has made a GET of the request
};
