/*
 * Feeds authentication headers to ZyvHttpParseAuthChallenge and checks the scheme it picks, the
 * parameters and tokens it keeps, and the code and text with which it refuses. Each header goes
 * through a Parsed, which parses in its constructor and holds the outcome. The last test carries
 * parsed challenges on into CZyvDigestAuth, to see that the header made from them stays one line.
 */
#include "zyv-lib/net/auth/zyv-auth-challenge.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/mutator.h"
#include "zyv-lib/net/auth/zyv-http-digest.h"

#include <doctest/doctest.h>

#include <string>

namespace {

struct Parsed {
    explicit Parsed(const std::string& header) {
        bOk =
            ZyvHttpParseAuthChallenge(CZyvStringA(std::string_view(header)), challenges, scheme, code, error);
    }
    std::string Parameter(const char* schemeName, const char* name) const {
        return ZyvGetAuthParameter(challenges, schemeName, name).GetString();
    }

    CZyvAuthChallengeMap challenges;
    ZyvAuthScheme scheme;
    int code = 0;
    CZyvString error;
    bool bOk;
};

} // namespace

// Rank decides, not position, and scheme names match in either case. A header with nothing to
// choose is still a success: "Negotiate" alone parses with bOk true and scheme None.
TEST_CASE("Digest is preferred to NTLM, NTLM to Basic, and Basic to Passport, in whatever order they come") {
    const struct {
        std::string header;
        ZyvAuthScheme scheme;
    } cases[] = {
        {"Basic realm=a; NTLM; Digest nonce=1; Passport1.4 ct=1", ZyvAuthScheme::Digest},
        {"DIGEST nonce=1; ntlm", ZyvAuthScheme::Digest},
        {"Basic realm=a; Negotiate; NTLM", ZyvAuthScheme::Ntlm},
        {"NTLM; Basic realm=a", ZyvAuthScheme::Ntlm},
        {"Passport1.4 ct=1; Basic", ZyvAuthScheme::Basic},
        {"Bearer realm=a; Passport1.4 ct=1", ZyvAuthScheme::Passport},
        {"Negotiate", ZyvAuthScheme::None},
        // Nothing is read behind a data token.
        {"Negotiate abc=; Basic realm=a", ZyvAuthScheme::None},
    };
    for (const auto& [header, scheme] : cases) {
        INFO(header);
        const Parsed parsed(header);
        CHECK(parsed.bOk);
        CHECK(parsed.scheme == scheme);
    }
}

TEST_CASE("values lose their quotes, and data tokens keep their padding") {
    // The quotes shield the comma, the semicolon and the = in the first realm. A repeated name
    // keeps its last value, so qop=1 gives way to the empty one. Parameter names, unlike scheme
    // names, match by case: Nonce is found, nonce is not. The unclosed quote takes in the rest of
    // the header, which leaves two schemes, not three.
    const Parsed parsed(
        "Digest realm = \"a, b; c=\",\tNonce=x, qop=1, qop=\"\"; Basic realm=\"not closed; NTLM");
    REQUIRE(parsed.bOk);
    CHECK(parsed.Parameter("digest", "realm") == "a, b; c=");
    CHECK(parsed.Parameter("digest", "Nonce") == "x");
    CHECK(parsed.Parameter("digest", "nonce") == "");
    CHECK(parsed.Parameter("digest", "qop") == "");
    CHECK(parsed.Parameter("basic", "realm") == "not closed; NTLM");
    CHECK(parsed.challenges.GetCount() == 2);

    CHECK(ZyvGetAuthDataToken(Parsed("NTLM TlRMTQ==").challenges, "ntlm") == "TlRMTQ==");
}

TEST_CASE("a malformed challenge is refused with its own text") {
    // Code 2 means that no scheme was found, 7 that one was malformed. After the comma the parser
    // is still among Basic's parameters, so it takes NTLM for a name and misses its =.
    const struct {
        std::string header;
        int code;
        const char* text;
    } cases[] = {
        {"", 2, "no auth header"},
        {" \t", 2, "no authentication methods"},
        {"Basic realm=\"a\", NTLM", 7, "bad = after name"},
        {"Basic realm=", 7, "bad token after name ="},
        {"Basic realm=a b", 7, "no , after name=value"},
    };
    for (const auto& [header, code, text] : cases) {
        INFO(header);
        const Parsed parsed(header);
        CHECK_FALSE(parsed.bOk);
        CHECK(parsed.code == code);
        CHECK(parsed.error == text);
    }
}

TEST_CASE("mutated challenges are parsed or refused, and never break the answer's line") {
    constexpr std::string_view kSamples[] = {
        R"(Digest realm="a b", nonce="abc", opaque="o", algorithm=MD5-sess, stale=true; Basic realm="c")",
        "Negotiate; NTLM TlRMTVNTUAACAAAAAAAAAA==",
        "Passport1.4 ct=1,rver=2,wp=MBI,id=3,lc=1033; Digest nonce=1",
    };
    CAssertRecorder asserts;
    CMutator mutator(2617);
    int answered = 0;
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        const Parsed parsed(mutator.Mutate(mutator.Pick(kSamples), "\"=,; \t\r\n\\"));
        if (!parsed.bOk) {
            REQUIRE((parsed.code == 2 || parsed.code == 7));
            ++refused;
            continue;
        }
        CZyvDigestAuth digest;
        bool bStale;
        digest.ParseChallenge(parsed.challenges, L"u", L"p", bStale);
        // A parsed challenge may still give no line; such a round counts neither as answered nor
        // as refused.
        if (CZyvStringA line; digest.MakeHeader(line, "GET", "/", L"u")) {
            // The first CR or LF may stand only where the closing pair begins, two characters
            // before the end.
            REQUIRE(line.View().find_first_of("\r\n") == line.View().size() - 2);
            ++answered;
        }
    }
    // Without these floors the test would also pass if nearly every round went the same way.
    CHECK(answered > 500);
    CHECK(refused > 500);
    CHECK(asserts.IsEmpty());
}
