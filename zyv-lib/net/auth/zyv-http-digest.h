#pragma once

#include "zyv-lib/net/auth/zyv-auth-challenge.h"

// Digest authentication with MD5 or MD5-sess: the server's last challenge, and our answers to it.
struct CZyvDigestAuth {
    enum class Qop { None = 0, Auth = 1, AuthInt = 2 };

    // Starts afresh from the "digest" challenge. Always true.
    bool ParseChallenge(const CZyvAuthChallengeMap& challenges, const CZyvString& user,
                        const CZyvString& password, bool& bStale);

    // The whole Authorization line for the next request. False, with an empty line, when one of its values
    // holds a line break.
    bool MakeHeader(CZyvStringA& line, const CZyvStringA& method, const CZyvStringA& target,
                    const CZyvString& user);

    Qop qop = Qop::None; // as asked for; the answer always names "auth"
    bool md5Sess = false;
    CZyvStringA realm;
    CZyvStringA nonce;
    CZyvStringA opaque;
    int nonceCount = 0;
    CZyvStringA clientNonce;
    CZyvStringA ha1;
};
