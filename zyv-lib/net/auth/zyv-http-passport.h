#pragma once

#include "zyv-lib/net/auth/zyv-auth-challenge.h"

// Signs in at the Passport service with two fetches of its own, and gives the whole Authorization line that
// carries the ticket for `requestedUrl`.
bool ZyvHttpPassportLogin(CZyvStringA& ticketLine, const CZyvAuthChallengeMap& challenges, bool bUseProxy,
                          const CZyvString& user, const CZyvString& password, const CZyvStringA& method,
                          const CZyvStringA& requestedUrl, int& code, CZyvString& error);
