/*
 * Checks the Authorization lines that CZyvDigestAuth makes from parsed Digest challenges.
 * Challenge parses a header and hands the result to the object, and Answer then asks it for a
 * line. That order matters, since the object keeps the nonce, the opaque value and the request
 * count between calls. Where a published example fixes the client nonce, the test sets it between
 * the two.
 */
#include "zyv-lib/net/auth/zyv-http-digest.h"

#include <doctest/doctest.h>

#include <string>

namespace {

// Gives whether the challenge was stale.
bool Challenge(CZyvDigestAuth& digest, const char* header, const wchar_t* user, const wchar_t* password) {
    CZyvAuthChallengeMap challenges;
    ZyvAuthScheme scheme;
    int code;
    CZyvString error;
    REQUIRE(ZyvHttpParseAuthChallenge(header, challenges, scheme, code, error));
    bool bStale = false;
    digest.ParseChallenge(challenges, user, password, bStale);
    return bStale;
}

std::string Answer(CZyvDigestAuth& digest, const char* method, const char* target, const wchar_t* user) {
    CZyvStringA line;
    REQUIRE(digest.MakeHeader(line, method, target, user));
    return line.GetString();
}

} // namespace

TEST_CASE("the example of RFC 2617 gives its published response") {
    CZyvDigestAuth digest;
    CHECK_FALSE(Challenge(digest,
                          R"(Digest realm="testrealm@host.com", qop="auth,auth-int", )"
                          R"(nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093", )"
                          R"(opaque="5ccc069c403ebaf9f0171e9517f40e41")",
                          L"Mufasa", L"Circle Of Life"));
    // Set before the answer is made: the response hashes the client nonce, so with another one the
    // published value would not come out.
    digest.clientNonce = "0a4f113b";
    CHECK(Answer(digest, "GET", "/dir/index.html", L"Mufasa") ==
          R"(Authorization: Digest username="Mufasa",realm="testrealm@host.com",uri="/dir/index.html",)"
          R"(algorithm=MD5,nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093",cnonce="0a4f113b",)"
          R"(opaque="5ccc069c403ebaf9f0171e9517f40e41",qop=auth,nc=00000001,)"
          R"(response="6629fae49393a05397450978507c4ef1")"
          "\r\n");
}

TEST_CASE("the MD5 example of RFC 7616 gives its published response") {
    CZyvDigestAuth digest;
    Challenge(digest,
              R"(Digest realm="http-auth@example.org", qop="auth, auth-int", algorithm=MD5, )"
              R"(nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v")",
              L"Mufasa", L"Circle of Life");
    digest.clientNonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
    CHECK(Answer(digest, "GET", "/dir/index.html", L"Mufasa")
              .ends_with("response=\"8ca523f5e9506fed4657c9700eebdbec\"\r\n"));
}

// The expected digests were computed with Python's hashlib.
TEST_CASE("MD5-sess binds the key to both nonces, and credentials count as UTF-8") {
    // No client nonce is set here, and yet the test expects a fixed one, so it has to follow from
    // the input and not from chance.
    CZyvDigestAuth digest;
    Challenge(digest, "Digest realm=r,nonce=n1,algorithm=md5-SESS", L"j\u00f6rg", L"p\u00e4ss");
    CHECK(Answer(digest, "POST", "/a?b", L"j\u00f6rg") ==
          "Authorization: Digest username=\"j\xc3\xb6rg\",realm=\"r\",uri=\"/a?b\",algorithm=MD5-sess,"
          "nonce=\"n1\",cnonce=\"e48340b3\",qop=auth,nc=00000001,"
          "response=\"55929eaa779f33d31d3c61748d374498\"\r\n");
}

TEST_CASE("the nonce count goes up with each request and restarts with each challenge") {
    CZyvDigestAuth digest;
    Challenge(digest, "Digest realm=r,nonce=1,opaque=o", L"u", L"p");
    // Nine lines use up the counts 1 to 9, so the next is the tenth, written in eight hexadecimal
    // digits as 0000000a.
    for (int i = 0; i < 9; ++i)
        Answer(digest, "GET", "/", L"u");
    CHECK(Answer(digest, "GET", "/", L"u").find(",nc=0000000a,") != std::string::npos);

    // The second challenge has no opaque value, and the first one's must not survive into the
    // answer.
    CHECK(Challenge(digest, "Digest realm=r,nonce=2,stale=TRUE", L"u", L"p"));
    const std::string line = Answer(digest, "GET", "/", L"u");
    CHECK(line.find(",nc=00000001,") != std::string::npos);
    CHECK(line.find("opaque") == std::string::npos);
}

TEST_CASE("a user name can neither leave its quotes nor its line") {
    CZyvDigestAuth digest;
    Challenge(digest, "Digest realm=r,nonce=1", L"u", L"p");
    // Each quote in the name gets a backslash, so that x= stays part of the name and does not
    // become a parameter.
    CHECK(Answer(digest, "GET", "/", L"a\",x=\"b")
              .starts_with(R"(Authorization: Digest username="a\",x=\"b",)"));

    // Starts out filled, so that the check shows that a refused name empties the line and leaves
    // no old one to be sent.
    CZyvStringA line = "old";
    CHECK_FALSE(digest.MakeHeader(line, "GET", "/", L"u\r\nX-Evil: 1"));
    CHECK(line.IsEmpty());
}
