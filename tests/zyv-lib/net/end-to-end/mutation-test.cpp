// Damaged answers, challenges and URLs, from fixed seeds. No sample names a host where it could be damaged,
// so nothing leads away from the server.
// Time-out: 300
#include "tests/support/mutator.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"

#include <regex>

namespace {

constexpr char kAlphabet[] = "\r\n\t :;,=\"%\\#?@0189afx-";

// Every line is printable, and only the headers that we write are there.
void CheckHeadsAreSound(CScriptedServer& server) {
    static const std::regex kSoundHead(
        "GET /[!-\"$-~]* HTTP/1\\.1\r\nContent-Length: 0\r\n(Authorization: [^\r\n]+\r\n)?(Cookie: "
        "[^\r\n]+\r\n)?"
        "Date: .+\r\nHost: 127\\.0\\.0\\.1\r\nConnection: .+\r\nPragma: .+\r\nCache-Control: .+\r\n"
        "User-Agent: .+\r\n\r\n");
    for (const ReceivedRequest& request : server.Requests())
        CHECK_MESSAGE(std::regex_match(request.head, kSoundHead), request.head);
}

// Gives whether the fetch succeeded.
bool CheckEndsCleanly(Fetch& fetch) {
    fetch.request.useCookies = true;
    const std::string outcome = fetch.As(L"ann", L"secret").Get();
    INFO(outcome);
    const bool bSucceeded = !outcome.starts_with("error ");
    if (bSucceeded) {
        CHECK(fetch.response.status / 100 == 2);
        CHECK(fetch.response.body.complete);
    } else {
        CHECK_FALSE(outcome.starts_with("error 0"));
        CHECK(outcome.size() > std::strlen("error 0: "));
    }
    return bSucceeded;
}

} // namespace

TEST_CASE("damaged answers end in a whole body or a worded failure") {
    constexpr const char* kSamples[] = {
        "HTTP/1.1 200 OK\r\nServer: ZyvSocket/1.2.3.4 x\r\nContent-Length: 12\r\n\r\nhello, world",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n",
        "HTTP/1.0 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=; c\r\nX-Zyv-Seqno: 12\r\n\r\nto the "
        "end",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 No\r\nReason: \xc3\xa4\r\nContent-Length: 0\r\n\r\n",
    };
    constexpr int kRounds = 300;
    CMutator mutator(1);
    CScriptedServer server;
    const CTempFolder folder;
    int successes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string answer = mutator.Mutate(mutator.Pick(kSamples), kAlphabet);
        CAPTURE(answer);
        server.Play({{answer, Then::kClose}});
        Fetch fetch(server.Url());
        if (round % 2)
            fetch.response.body.filePath = folder.PathOf(L"body").c_str();
        successes += CheckEndsCleanly(fetch);
    }
    CHECK(successes > 0);
    CHECK(successes < kRounds);
}

TEST_CASE("damaged challenges and cookies never damage the next request") {
    constexpr const char* kSamples[] = {
        "Basic realm=\"r\"",
        "Digest realm=\"r\", nonce=\"abc\", opaque=\"o\", algorithm=MD5-sess, qop=\"auth\", stale=true",
        "Negotiate; NTLM TlRMTVNTUAACAAAADAAMACAAAAABAgAAASNFZ4mrze9EAG8AbQBhAGkAbgA=",
    };
    CMutator mutator(2);
    CScriptedServer server;
    int successes = 0;
    for (int round = 0; round < 150; ++round) {
        const std::string lines = mutator.Mutate(mutator.Pick(kSamples), kAlphabet) +
                                  "\r\nSet-Cookie: " + mutator.Mutate("a=1; path=/; b=x=y", kAlphabet);
        CAPTURE(lines);
        const Reply challenge{"HTTP/1.1 401 No\r\nContent-Length: 0\r\nWWW-Authenticate: " + lines +
                              "\r\n\r\n"};
        server.Play({challenge, challenge, Ok()});
        Fetch fetch(server.Url());
        successes += CheckEndsCleanly(fetch);
        CheckHeadsAreSound(server);
    }
    CHECK(successes > 0);
}

TEST_CASE("damaged URLs and locations never damage the request") {
    CMutator mutator(3);
    CScriptedServer server;
    int successes = 0;
    for (int round = 0; round < 150; ++round) {
        const auto url = [&] {
            return server.Url("/" + mutator.Mutate("a%20b/%0d%0a?q=1&r=\xc3\xa4#f", kAlphabet));
        };
        const std::string location = url();
        CAPTURE(location);
        server.Play({{Redirect(location, "Connection: close\r\n").bytes, Then::kClose}, Ok()});
        Fetch fetch(url());
        successes += CheckEndsCleanly(fetch);
        CheckHeadsAreSound(server);
    }
    CHECK(successes > 0);
}
