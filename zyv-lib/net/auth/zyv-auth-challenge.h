// What a WWW-Authenticate or Proxy-Authenticate header offers.
#pragma once

#include "zyv-lib/portable/coll/zyv-map.h"
#include "zyv-lib/portable/text/zyv-string.h"

enum class ZyvAuthScheme { None = 0, Basic = 1, Digest = 2, Ntlm = 3, Passport = 6 };

struct CZyvAuthChallenge {
    CZyvStringA scheme;                           // in lower case
    CZyvStringA dataToken;                        // of "ntlm", "negotiate" and "kerberos": Base64
    CZyvMap<CZyvStringA, CZyvStringA> parameters; // of the others: names as sent, values without quotes
};

// By scheme.
using CZyvAuthChallengeMap = CZyvMap<CZyvStringA, CZyvAuthChallenge>;

// In the header ";" separates challenges, as repeated headers are joined, and "," the parameters of one.
// The order of preference is Digest, NTLM, Basic, Passport.
bool ZyvHttpParseAuthChallenge(const CZyvStringA& header, CZyvAuthChallengeMap& challenges,
                               ZyvAuthScheme& preferred, int& code, CZyvString& error);

// The next word, quoted string (without its quotes), "," or ";"; with bStopAtEquals also "=".
CZyvStringA ZyvHttpReadAuthToken(const CZyvStringA& text, bool bStopAtEquals, int& position, bool& bEnd);

// Both are empty for what was not sent.
CZyvStringA ZyvGetAuthParameter(const CZyvAuthChallengeMap& challenges, const char* scheme, const char* name);
CZyvStringA ZyvGetAuthDataToken(const CZyvAuthChallengeMap& challenges, const char* scheme);
