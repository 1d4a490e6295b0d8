// Runs under: tests/support/web/with-servers --
// How answers are read: the odd, the malformed, the cut and the huge.
// Time-out: 300
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"
#include "zyv-lib/net/http/zyv-http-connection.h"

namespace {

// Leaves the head open, so that a case can add header lines and the empty line that ends them.
// kChunked, built from it and therefore declared after it, has its head closed already; its
// capital C shows that the coding's name is matched in either case.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: Chunked\r\n\r\n";

// Leaves the process no 32 MiB of its address space in one piece.
class CScarceMemory {
public:
    CScarceMemory() {
        // Reserving takes address space but no memory. The loop stops when no free piece of 16 MiB
        // is left.
        while (void* block = VirtualAlloc(nullptr, 16 << 20, MEM_RESERVE, PAGE_NOACCESS))
            m_blocks.emplace_back(block);
        // One block goes back, so that the client and the server's threads still have room for
        // ordinary allocations.
        m_blocks.pop_back();
    }

private:
    static void Release(void* block) { VirtualFree(block, 0, MEM_RELEASE); }

    std::vector<CZyvHolder<void*, Release>> m_blocks;
};

// A caller that keeps its connection, and sends one request after another on it.
class CKeptConnection {
public:
    // An https server is reached by the name its certificate gives.
    explicit CKeptConnection(const CScriptedServer& server, bool bHttps = false) {
        CZyvHttpRequest request;
        request.host = bHttps ? "localhost" : "127.0.0.1";
        request.port = server.Port();
        request.https = bHttps;
        const bool bOpened = m_connection.Open(request, nullptr, m_code, m_error);
        // Must stand before the REQUIRE, which ends the test when it fails, for the reason to be
        // printed with it.
        INFO(std::string(CZyvStringA(m_error).View()));
        REQUIRE(bOpened);
    }

    // The body, or "error CODE".
    std::string Run(const char* method) {
        // Each run gets a fresh response but the same connection object, so whatever an answer
        // left behind could meet the next request. Nothing is reopened here: the tests learn from
        // the server's connection numbers whether the client connected anew.
        CZyvHttpResponse response;
        if (!response.Run(m_connection, method, "/", m_code, m_error))
            return "error " + std::to_string(m_code);
        return std::string(response.body.memoryText.View());
    }

    CZyvSocket& Socket() { return m_connection.socket; }

private:
    CZyvHttpConnection m_connection;
    int m_code = 0;
    CZyvString m_error;
};

} // namespace

TEST_CASE("heads are read by the letter") {
    // Both line ends are taken, a reason phrase may be missing, and blanks around a value are
    // dropped. Chunked coding outranks Content-Length so far that even a second, unreadable length
    // does no harm. A line may hold 8190 characters: "A:" with 8188 letters passes, with 8189 it
    // fails. Numbers must not wrap round: 18446744073709551618 is 2^64 + 2 and would become 2,
    // just the length of "ok", and the status 4294967496 is 2^32 + 200. Code 3 stands for a
    // connection that ended early, 7 for a malformed answer.
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.0 200\nContent-Length:\t2 \t\r\r\n\nokay", "ok"},
        {kOk + "\r\nuntil the end", "until the end"},
        {"HTTP/1.1 204 No Content\r\n\r\nstray", ""},
        {kOk + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\nContent-Length: "
               "x\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         "ok"},
        {kOk + "A:" + std::string(8188, 'a') + "\r\n\r\nok", "ok"},
        {kOk + "A:" + std::string(8189, 'a') + "\r\n\r\nok", "error 7: line too long"},
        {"HTTP/2 200 OK\r\n\r\n", "error 7: Bad HTTP header Status-Line: 'HTTP/2 200 OK'"},
        {"HTTP/1.1 200OK\r\n\r\n", "error 7: Bad HTTP header Status-Line: 'HTTP/1.1 200OK'"},
        {"\r\n" + kOk + "\r\n", "error 7: No HTTP Request-Line/Status-Line received"},
        {kOk + "No Colon\r\n\r\n", "error 7: Bad HTTP header line: 'no colon'"},
        {kOk + "A: b\rc\r\n\r\n", "error 7: No LF after CR at the end of line of HTTP header"},
        {kOk + "A: b", "error 3: socket closed while receiving HTTP header"},
        {kOk + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n",
         "error 7: Duplicate Content-Length line in HTTP header"},
        {kOk + "Content-Length: 1073741824x\r\n\r\n", "error 7: Bad Content-Length HTTP header: 1073741824x"},
        {kOk + "Content-Length: 18446744073709551618\r\n\r\nok",
         "error 7: Bad Content-Length HTTP header: 18446744073709551618"},
        {kOk + "Content-Length: 9223372036854775807\r\n\r\nok",
         "error 7: Bad Content-Length HTTP header: 9223372036854775807"},
        {kOk + "Content-Length: 9223372036854775806\r\n\r\n0\r\n\r\n",
         "error 7: Bad Content-Length HTTP header: 9223372036854775806"},
        {"HTTP/1.1 4294967496 OK\r\n\r\n", "error 7: Bad HTTP header Status-Line: 'HTTP/1.1 4294967496 OK'"},
    };
    CScriptedServer server;
    for (const auto& [answer, outcome] : cases) {
        // Closing ends the answers that have no length. Play also clears the record, so the count
        // below is for this case alone: a refused answer is not asked for again.
        server.Play({{answer, Then::kClose}});
        CHECK(Fetch(server.Url()).Get() == outcome);
        CHECK(server.Requests().size() == 1);
    }
}

TEST_CASE("a body is framed by one chunked coding or a length of digits, on both transports") {
    const Transport transport = EachTransport();
    const std::string hello = "5\r\nhello\r\n0\r\n\r\n";
    // The 15 bytes of hello, 0xf, as one chunk: correctly coded twice, and refused all the same.
    const std::string helloTwice = "f\r\n" + hello + "\r\n0\r\n\r\n";
    const std::string refused = "error 7: Unsupported Transfer-Encoding HTTP header: ";
    // A coding that the reader does not take is refused rather than passed on still coded. Two
    // Transfer-Encoding lines are refused even if each says chunked, while an empty one counts as
    // none, and the length applies. With the lengths 2 and 10, a reader that took the first would
    // leave SMUGGLED as the start of the next answer.
    const std::pair<std::string, std::string> cases[] = {
        {"Transfer-Encoding: Chunked \r\n\r\n" + hello, "hello"},
        {"Transfer-Encoding: chunked, chunked\r\n\r\n" + helloTwice, refused + "chunked, chunked"},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + helloTwice,
         refused + "chunked"},
        {"Transfer-Encoding: gzip, chunked\r\n\r\n" + hello, refused + "gzip, chunked"},
        {"Transfer-Encoding: gzip\r\nContent-Length: 5\r\n\r\nhello", refused + "gzip"},
        {"Content-Length:\r\n\r\nhello", "error 7: Bad Content-Length HTTP header: "},
        {"Content-Length: \t \r\n\r\nhello", "error 7: Bad Content-Length HTTP header: "},
        {"Content-Length: -1\r\n\r\nhello", "error 7: Bad Content-Length HTTP header: -1"},
        {"Content-Length: 2\r\nContent-Length: 10\r\n\r\nxxSMUGGLED",
         "error 7: Duplicate Content-Length line in HTTP header"},
        {"Transfer-Encoding: \r\nContent-Length: 5\r\n\r\nhello", "hello"},
    };
    CScriptedServer server;
    for (const auto& [answer, outcome] : cases) {
        CAPTURE(answer);
        // The server closes, and says so: else WinINet may send the next request on the closed connection.
        server.Play({{kOk + "Connection: close\r\n" + answer, Then::kClose}});
        CHECK(Fetch(server.Url(), transport).Get() == outcome);
        CHECK(server.Requests().size() == 1);
    }
}

TEST_CASE("a blank before a header's colon fails the answer, on both transports") {
    const Transport transport = EachTransport();
    // The messages quote the line with its name in small letters. A tab before the colon is
    // reported alike on both transports, but a space is seen for certain only on our own sockets,
    // and so has an outcome for each.
    const bool bSockets = transport == Transport::kSockets;
    const std::string hello = "5\r\nhello\r\n0\r\n\r\n";
    // Some peers read such a name without the blank, and frame the body by it. WinINet under Wine shows us
    // the name without a space, but then the body that it framed otherwise gives it away.
    const std::pair<std::string, std::string> cases[] = {
        {"Content-Length\t: 2\r\n\r\nxxSMUGGLED", "error 7: Bad HTTP header line: 'content-length\t: 2'"},
        {"Transfer-Encoding\t: chunked\r\n\r\n" + hello,
         "error 7: Bad HTTP header line: 'transfer-encoding\t: chunked'"},
        {"X-Other\t: 1\r\nContent-Length: 2\r\n\r\nok", "error 7: Bad HTTP header line: 'x-other\t: 1'"},
        {"Content-Length : 2\r\n\r\nxxSMUGGLED",
         bSockets ? "error 7: Bad HTTP header line: 'content-length : 2'"
                  : "error 7: Body longer than its Content-Length of 2 bytes"},
    };
    CScriptedServer server;
    for (const auto& [answer, outcome] : cases) {
        CAPTURE(answer);
        server.Play({{kOk + "Connection: close\r\n" + answer, Then::kClose}});
        CHECK(Fetch(server.Url(), transport).Get() == outcome);
    }
    // Checked over sockets alone, since WinINet may hide the space, and this answer has no length
    // that the body could contradict.
    if (bSockets) {
        server.Play({{kOk + "Transfer-Encoding : chunked\r\n\r\n" + hello, Then::kClose}});
        CHECK(Fetch(server.Url()).Get() == "error 7: Bad HTTP header line: 'transfer-encoding : chunked'");
    }
}

TEST_CASE("a status line is read by the letter, on both transports") {
    const Transport transport = EachTransport();
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.1 200\r\n", "ok"},
        {"HTTP/1.0 200 OK\r\n", "ok"},
        {"HTTP/1.1  200 OK\r\n", "error 7: Bad HTTP header Status-Line: 'HTTP/1.1  200 OK'"},
    };
    CScriptedServer server;
    for (const auto& [statusLine, outcome] : cases) {
        CAPTURE(statusLine);
        server.Play({{statusLine + "Content-Length: 2\r\nConnection: close\r\n\r\nok", Then::kClose}});
        CHECK(Fetch(server.Url(), transport).Get() == outcome);
    }
}

TEST_CASE("a head past its bounds fails before it is kept, on both transports") {
    const Transport transport = EachTransport();
    const auto lines = [](int count, const std::string& line) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += line + "\r\n";
        return text;
    };
    // Gives each line a name of its own, so that the lines are not repeats of one header.
    const auto distinct = [](int count, size_t size) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
        return text;
    };
    const std::string tooLong = "error 7: HTTP header longer than 307200 bytes";
    const std::string tooMany = "error 7: HTTP header of more than 1000 lines";
    // WinINet under Wine spends minutes of its own on 100,000 lines before we see the first, and seconds on a
    // megabyte of them when it gives us their size.
    const bool bSockets = transport == Transport::kSockets;
    // 998 lines and the two added below make 1000, which is allowed; 999 make 1001. A
    // WWW-Authenticate line takes 33 bytes, so over sockets the line limit strikes after some
    // 33,000 bytes, long before the byte limit, while the 10,000 lines for WinINet are 330,000
    // bytes and too long. Lines of about 4,008 bytes come to some 280,000 bytes for 70 of them and
    // 320,000 for 80, on either side of 307,200. At 8,000 bytes a value stays below the limit for
    // a single line, so it is the sum that fails.
    const std::pair<std::string, std::string> cases[] = {
        {lines(998, "WWW-Authenticate: Basic realm=x"), "ok"},
        {lines(999, "WWW-Authenticate: Basic realm=x"), tooMany},
        {lines(bSockets ? 100000 : 10000, "WWW-Authenticate: Basic realm=x"), bSockets ? tooMany : tooLong},
        // Lines that WinINet keeps whole.
        {distinct(70, 4000), "ok"},
        {distinct(80, 4000), tooLong},
        {bSockets ? distinct(1000, 8000) : distinct(200, 4000), tooLong},
    };
    CScriptedServer server;
    for (const auto& [head, outcome] : cases) {
        CAPTURE(head.size());
        // Two more lines: the length and the close.
        server.Play({{kOk + head + "Content-Length: 2\r\nConnection: close\r\n\r\nok", Then::kClose}});
        CHECK(Fetch(server.Url(), transport).Get() == outcome);
    }
}

TEST_CASE("an answer that only tells of progress is passed over, on both transports") {
    const Transport transport = EachTransport();
    const std::string earlyHints = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n";
    const std::string processing = "HTTP/1.1 102 Processing\r\n\r\n";
    const std::string receiving = transport == Transport::kSockets ? "Receiving body: " : "";
    const std::string final = Answer("200 OK", "Connection: close\r\n", "final").bytes;
    // A reply without kClose leaves the connection open, so the client must find the end of the
    // body from the length or the last chunk of the final answer. Where a chunk length is due, an
    // empty line is an error, and so is a trailer after the last chunk. Status 101 is not passed
    // over like 102 and 103: it ends the fetch as a failure, although a complete answer follows.
    const struct {
        Reply reply;
        std::string outcome;
    } cases[] = {
        {{earlyHints + final, Then::kClose}, "final"},
        {{processing + earlyHints + final, Then::kClose}, "final"},
        // The server keeps the connection, and waits for the next request.
        {{earlyHints + Ok("kept").bytes}, "kept"},
        {{earlyHints + kChunked + "4\r\nkept\r\n0\r\n\r\n"}, "kept"},
        {{earlyHints + kOk + "\r\nto the end", Then::kClose}, "to the end"},
        {{earlyHints + kChunked + "4\r\nkept\r\n\r\n4\r\nlost\r\n0\r\n\r\n", Then::kClose},
         "error 7: " + receiving + "bad chunk length: "},
        {{earlyHints + kChunked + "4\r\nkept\r\n0\r\nX: y\r\n\r\n", Then::kClose},
         "error 7: " + receiving + "bad chunk closing: X: y"},
        {{earlyHints + "HTTP/1.1  200 OK\r\n\r\n", Then::kClose},
         "error 7: Bad HTTP header Status-Line: 'HTTP/1.1  200 OK'"},
        {{"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n" + final, Then::kClose},
         "error 7: Server says: Switching Protocols ("},
    };
    CScriptedServer server;
    for (const auto& [reply, outcome] : cases) {
        CAPTURE(reply.bytes);
        server.Play({reply});
        Fetch fetch(server.Url(), transport);
        // The transports word the end of a status error differently, "(code" or "(status code", so
        // the 101 case gives only the beginning.
        CHECK(fetch.Get() == StartsWith{outcome});
        // The Link line came with the hint, and must not count as a header of the final answer.
        CHECK(fetch.Header("link") == "");
        CHECK(server.Requests().size() == 1);
    }

    Reply redirect = Redirect(server.Url("/next"), "Connection: close\r\n");
    redirect.bytes.insert(0, earlyHints);
    server.Play({redirect, Ok("moved")});
    CHECK(Fetch(server.Url(), transport).Get() == "moved");
    CHECK(server.Requests().at(1).Line() == "GET /next HTTP/1.1");

    // WinINet hands over nothing after such an answer to a HEAD request.
    server.Play({{earlyHints + Ok("body").bytes}});
    CHECK(Fetch(server.Url(), transport).Run("HEAD") ==
          (transport == Transport::kSockets ? "" : "error 7: Server says: Early Hints (code 103)"));
}

TEST_CASE("an answer that ends at its head reads no body, whatever its head announces, on both transports") {
    const Transport transport = EachTransport();
    const bool bSockets = transport == Transport::kSockets;
    const std::string hint = "HTTP/1.1 103 Early Hints\r\n\r\n";
    const std::string noContent = "HTTP/1.1 204 No Content\r\n";
    const std::string notModified = "HTTP/1.1 304 Not Modified\r\n";
    const std::string refused = bSockets ? "error 7: Server says: Not Modified (status code 304)"
                                         : "error 7: Server says: Not Modified (code 304)";
    // A vector and not an array, because one case is added for sockets alone. Status 204 succeeds
    // with an empty body and 304 is an error, but both end at the empty line, whatever length or
    // coding they name.
    std::vector<std::pair<std::string, std::string>> cases = {
        {noContent + "Content-Length: 4\r\n\r\n", ""},
        {noContent + "Transfer-Encoding: chunked\r\n\r\n", ""},
        {notModified + "Content-Length: 1234\r\n\r\n", refused},
        {hint + noContent + "Content-Length: 4\r\n\r\n", ""},
        {hint + notModified + "Transfer-Encoding: chunked\r\n\r\n", refused},
    };
    // WinINet takes the hint for the final answer, and its length for that of the body.
    if (bSockets)
        cases.push_back({"HTTP/1.1 103 Early Hints\r\nContent-Length: 4\r\n\r\n" + Ok("ok").bytes, "ok"});
    CScriptedServer server;
    for (const auto& [answer, outcome] : cases) {
        CAPTURE(answer);
        // The server keeps the connection, and sends no more: a client that waited for a body would wait
        // until its time-out.
        server.Play({{answer}});
        CHECK(Fetch(server.Url(), transport).Get() == outcome);
    }
}

TEST_CASE(
    "after an informational answer a challenge is answered and cookies are stored, or the answer fails") {
    const Transport transport = EachTransport();
    const bool bSockets = transport == Transport::kSockets;
    const std::string hint = "HTTP/1.1 103 Early Hints\r\n\r\n";
    const auto hinted = [&](Reply reply) {
        reply.bytes.insert(0, hint);
        return reply;
    };
    const std::string unanswered = ", a challenge that WinINet cannot answer after an informational answer";
    const std::string unstored = ", with cookies that WinINet cannot store after an informational answer";
    CScriptedServer server;

    server.Play({hinted(Challenge("Basic realm=\"r\"")), Ok("in")});
    Fetch challenged(server.Url(), transport);
    // Over sockets the 401 leads to a second request with the credentials. WinINet leaves the
    // challenge behind the hint unanswered, and the error has to give that reason and not just the
    // 401.
    CHECK(challenged.As(L"ann", L"secret").Get() ==
          (bSockets ? "in" : "error 7: Server says: Unauthorized (code 401)" + unanswered));
    // The Base64 of "ann:secret". Over WinINet the last request is also the first, which carried
    // no credentials.
    CHECK(server.Requests().back().Header("Authorization") == (bSockets ? "Basic YW5uOnNlY3JldA==" : ""));

    server.Play({hinted(Redirect(server.Url("/next"), "Set-Cookie: a=1\r\n")), Ok("moved")});
    Fetch fed(server.Url(), transport);
    fed.request.useCookies = true;
    CHECK(fed.Get() == (bSockets ? "moved" : "error 7: Server says: Found (code 302)" + unstored));
    // The cookie coming back with the redirected request shows that it was stored. Over WinINet
    // the fetch stopped at the 302, so the last request has none.
    CHECK(server.Requests().back().Header("Cookie") == (bSockets ? "a=1" : ""));

    if (!bSockets) {
        server.Play({hinted(Answer("407 Who", "Proxy-Authenticate: Basic realm=\"p\"\r\n"))});
        CHECK(Fetch(server.Url(), transport).Get() == "error 7: Server says: Who (code 407)" + unanswered);
        // Cookies that nobody would keep fail nothing.
        server.Play({hinted(Ok("fed", "Set-Cookie: a=1\r\n"))});
        CHECK(Fetch(server.Url(), transport).Get() == "fed");
        // A refusal that challenges nobody is met as WinINet meets one that it saw: with credentials once.
        server.Play({hinted(Answer("403 Forbidden"))});
        CHECK(Fetch(server.Url(), transport).Get() == "error 2: Server says: Forbidden (code 403)");
        // The one reply in the script serves both requests, the plain one and the one with
        // credentials.
        CHECK(server.Requests().size() == 2);
        server.Play({hinted(Answer("403 Forbidden", "WWW-Authenticate: Basic realm=\"r\"\r\n"))});
        CHECK(Fetch(server.Url(), transport).Get() ==
              "error 7: Server says: Forbidden (code 403)" + unanswered);
        CHECK(server.Requests().size() == 1);
    }
}

TEST_CASE("a body after an informational answer goes to its file as it comes, on both transports") {
    const Transport transport = EachTransport();
    const std::string hint = "HTTP/1.1 103 Early Hints\r\n\r\n";
    const std::string downloading = transport == Transport::kSockets ? "Cannot download file: " : "";
    const std::string body = Noise(0x14000);
    const CTempFolder folder;
    // The last case announces 1 GiB and one byte, but five bytes come. A file has no such limit as
    // memory has, so the fetch fails only when the connection ends, and the file keeps what
    // arrived.
    const struct {
        Reply reply;
        std::string outcome;
        std::string file;
    } cases[] = {
        {{hint + Ok(body).bytes}, "", body},
        {{hint + kChunked + "5\r\nhello\r\n0\r\n\r\n"}, "", "hello"},
        // More than memory would take.
        {{hint + kOk + "Content-Length: 1073741825\r\n\r\nhello", Then::kClose},
         "error 3: " + downloading + "Premature end of file while reading remote file",
         "hello"},
    };
    CScriptedServer server;
    for (const auto& [reply, outcome, file] : cases) {
        server.Play({reply});
        Fetch fetch(server.Url(), transport);
        fetch.response.body.filePath = folder.PathOf(L"body").c_str();
        CHECK(fetch.Get() == outcome);
        // The second pair of parentheses makes this a plain bool, so a failure does not print the
        // whole body.
        CHECK((folder.Read(L"body") == file));
        CHECK(fetch.response.body.memoryText.IsEmpty());
    }
}

TEST_CASE("no more than twenty informational answers come before the final one, on both transports") {
    const Transport transport = EachTransport();
    const auto hints = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n";
        return text;
    };
    const std::string final = Answer("200 OK", "Connection: close\r\n", "final").bytes;
    const std::string tooMany = "error 7: More than 20 informational answers before the final one";
    // Twenty hints pass and twenty-one do not. The third reply shows that the limit strikes
    // without waiting for a final answer. In the last one a 100 Continue stands among the hints:
    // 10 and 11 of them still add up to 21, so it does not start the count afresh.
    const std::pair<Reply, std::string> cases[] = {
        {{hints(20) + final, Then::kClose}, "final"},
        {{hints(21) + final, Then::kClose}, tooMany},
        // One that would go on for ever: the server has sent all it will, and keeps the connection.
        {{hints(21)}, tooMany},
        {{hints(10) + "HTTP/1.1 100 Continue\r\n\r\n" + hints(11) + final, Then::kClose}, tooMany},
    };
    CScriptedServer server;
    for (const auto& [reply, outcome] : cases) {
        CAPTURE(reply.bytes.size());
        server.Play({reply});
        CHECK(Fetch(server.Url(), transport).Get() == outcome);
        CHECK(server.Requests().size() == 1);
    }
}

TEST_CASE("a body that waits for 100 Continue is not let go by an early hint") {
    const std::string body = Noise(65536);
    // Two replies for one upload: the first answers the request's head, the second the same
    // request once its body has come. The 100 Continue is what releases the body; the 103 before
    // it must not.
    CScriptedServer server(
        {{"HTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n"}, Ok("took it")});
    Fetch fetch(server.Url());
    fetch.response.allowExpectContinue = true;
    CHECK(fetch.Post(body) == "took it");
    CHECK(server.Requests().at(0).Header("Expect") == "100-continue");
    CHECK((server.Requests().at(1).body == body));

    // A server that refuses after the hint would read a body sent too soon as its next request.
    const std::string smuggled = "GET /smuggled HTTP/1.1\r\n\r\n";
    // The server keeps the connection after the 413 and goes on reading requests. A client that
    // took the hint for permission would send its body, which begins with a complete GET
    // /smuggled, and the server would record that as a request of its own. Two entries, the
    // refused upload and the plain GET, show that it did not.
    server.Play({{"HTTP/1.1 103 Early Hints\r\n\r\n" + Answer("413 Too Large").bytes}, Ok("next")});
    Fetch refused(server.Url());
    refused.response.allowExpectContinue = true;
    CHECK(refused.Post(smuggled + std::string(65536, 'x')) ==
          "error 7: Server says: Too Large (status code 413)");
    CHECK(Fetch(server.Url()).Get() == "next");
    CHECK(server.Requests().size() == 2);
}

TEST_CASE("a body is complete only when all of it came") {
    const std::string inMemory = ": Receiving body: ";
    const std::string inFile = ": Cannot download file: ";
    // Code 3 is a connection cut short, 7 bad framing, 5 a lack of memory. Chunk lengths may have
    // capital digits and a blank behind them: A is 10, the length of "llo, world". Extensions and
    // trailers are refused. The length 10000000000000000 is 2^64, and would wrap to 0 and pass for
    // the last chunk. A chunk of 40000000, 1 GiB, is refused for memory by its length alone, while
    // a file takes it and fails only because no data follows.
    const struct {
        std::string answer;
        std::string toMemory;
        std::string toFile;
    } cases[] = {
        {kChunked + "2 \r\nhe\r\nA\r\nllo, world\r\n0\r\n\r\n", "hello, world", "hello, world"},
        {kOk + "\r\nuntil the end", "until the end", "until the end"},
        {kOk + "Content-Length: 3\r\n\r\nab",
         "error 3" + inMemory + "socket closed while receiving message body",
         "error 3" + inFile + "Premature end of file while reading remote file"},
        {kChunked + "3\r\nab", "error 3" + inMemory + "socket closed while receiving message body",
         "error 3" + inFile + "Premature end of file while reading remote file"},
        {kChunked + "2\r\nab\r\n", "error 3" + inMemory + "socket closed while receiving chunked content",
         "error 3" + inFile + "socket closed while receiving chunked body"},
        {kChunked + "2;x=1\r\nab\r\n0\r\n\r\n", "error 7" + inMemory + "bad chunk length: 2;x=1",
         "error 7" + inFile + "bad chunk length: 2;x=1"},
        {kChunked + "5\r\nhello\r\n\r\n5\r\nworld\r\n0\r\n\r\n",
         "error 7" + inMemory + "bad chunk length: ", "error 7" + inFile + "bad chunk length: "},
        {kChunked + "0\r\nTrailer: 1\r\n\r\n", "error 7" + inMemory + "bad chunk closing: Trailer: 1",
         "error 7" + inFile + "bad chunk closing: Trailer: 1"},
        {kChunked + "10000000000000000\r\n\r\n", "error 7" + inMemory + "bad chunk length: 10000000000000000",
         "error 7" + inFile + "bad chunk length: 10000000000000000"},
        {kChunked + "7ffffffffffffffe\r\n", "error 7" + inMemory + "bad chunk length: 7ffffffffffffffe",
         "error 7" + inFile + "bad chunk length: 7ffffffffffffffe"},
        {kChunked + "40000000\r\n", "error 5" + inMemory + "chunk too long: 1073741824",
         "error 3" + inFile + "Premature end of file while reading remote file"},
    };
    CScriptedServer server;
    const CTempFolder folder;
    for (const auto& [answer, toMemory, toFile] : cases) {
        CAPTURE(answer);
        server.Play({{answer, Then::kClose}});
        Fetch memory(server.Url());
        CHECK(memory.Get() == toMemory);
        CHECK(memory.response.body.complete == !toMemory.starts_with("error"));

        Fetch file(server.Url());
        file.response.body.filePath = folder.PathOf(L"body").c_str();
        const std::string failure = file.Get();
        // A download that succeeds gives an empty text, so the file's content is compared instead.
        CHECK((failure.empty() ? folder.Read(L"body") : failure) == toFile);
        CHECK(file.response.body.complete == failure.empty());
    }
}

TEST_CASE("bytes beyond an answer's end close the connection, and never answer the next request") {
    // An answer that nobody asked for. It is sent in one piece with the real one, so the client
    // may well have read some of it already when that ends.
    const std::string forged = kOk + "Content-Length: 4\r\n\r\nfake";
    // For 204, 304 and HEAD the answer is over at the empty line, so that even well-formed chunks
    // behind it count as left over.
    const struct {
        const char* method;
        std::string answer; // the forged one comes with it
        std::string outcome;
    } cases[] = {
        {"GET", kOk + "Content-Length: 2\r\n\r\nok", "ok"},
        {"GET", kChunked + "2\r\nok\r\n0\r\n\r\n", "ok"},
        {"GET", "HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"GET", "HTTP/1.1 304 Not Modified\r\n\r\n", "error 7"},
        {"GET", "HTTP/1.1 204 No Content\r\nContent-Length: 4\r\n\r\n", ""},
        {"GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 1234\r\n\r\n", "error 7"},
        {"GET", "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nkept\r\n0\r\n\r\n",
         "error 7"},
        {"HEAD", kOk + "Content-Length: 4\r\n\r\n", ""},
    };
    CScriptedServer server;
    for (const auto& [method, answer, outcome] : cases) {
        CAPTURE(answer);
        server.Play({{answer + forged}, Ok("real")});
        CKeptConnection connection(server);
        CHECK(connection.Run(method) == outcome);
        CHECK(connection.Run("GET") == "real");
        const auto requests = server.Requests();
        REQUIRE(requests.size() == 2);
        // A new connection number is the proof that the old one, with the forged answer still on
        // it, was given up.
        CHECK(requests.at(1).connection != requests.at(0).connection);
    }

    // An answer that ends where its packet does keeps the connection.
    server.Play({Ok("one"), Ok("two")});
    // The counterpart: with nothing left over the connection must be reused, or the checks above
    // would also hold for a client that always reconnects.
    CKeptConnection connection(server);
    CHECK(connection.Run("GET") == "one");
    CHECK(connection.Run("GET") == "two");
    CHECK(server.Requests().at(1).connection == server.Requests().at(0).connection);
}

TEST_CASE("a body that WinINet delivers short is no success") {
    CScriptedServer server({{kOk + "Content-Length: 3\r\n\r\nab", Then::kClose}});
    Fetch fetch(server.Url(), Transport::kWinInet);
    const CTempFolder folder;
    // doctest runs the whole test once for each SUBCASE. The first is empty because a body goes to
    // memory unless a file path is set.
    SUBCASE("in memory") {}
    SUBCASE("in a file") {
        fetch.response.body.filePath = folder.PathOf(L"body").c_str();
    }
    CHECK(fetch.Get() == StartsWith{"error 3: "});
    CHECK_FALSE(fetch.response.body.complete);
}

TEST_CASE("a body without end fails when memory runs out") {
    const Transport transport = EachTransport();
    CScriptedServer server;
    // The flood comes in chunked coding both times. After the second head, which names no coding
    // and no length, those same bytes are simply a body that lasts until the connection closes.
    for (const std::string& head : {kChunked, kOk + "\r\n"}) {
        server.Play({{head, Then::kFlood}});
        Fetch fetch(server.Url(), transport);
        // Taken after the server and the fetch have been made, and given back before they are
        // destroyed, so that the shortage falls on the fetching itself.
        const CScarceMemory scarce;
        // Cut to 200 characters, or a body that came through after all would be printed in
        // megabytes.
        CHECK(fetch.Get().substr(0, 200) == StartsWith{"error 5: "});
        CHECK_FALSE(fetch.response.body.complete);
    }
}

TEST_CASE("memory is taken for the bytes of a body that came, not for those announced, on both transports") {
    const Transport transport = EachTransport();
    // Over WinINet our own reader reads only what follows an informational answer.
    const std::string hint = transport == Transport::kSockets ? "" : "HTTP/1.1 103 Early Hints\r\n\r\n";
    const std::string receiving = transport == Transport::kSockets ? "Receiving body: " : "";
    const std::string cutShort = "error 3: " + receiving + "socket closed while receiving message body";
    const std::string tooLong = "error 5: " + receiving + "chunk too long: ";
    // Address space is short while these run, so a buffer of the announced size could not be had,
    // and the error would be 5. Error 3 shows that the reader got as far as missing the bytes. A
    // chunk of 3fffffff, one byte below 1 GiB, is still tried, while 40000000 is refused by its
    // number.
    const std::pair<std::string, std::string> cases[] = {
        {kChunked + "fffffff\r\nhello", cutShort},
        {kChunked + "5\r\nhello\r\n1fffffff\r\nhello", cutShort},
        {kChunked + "3fffffff\r\nhello", cutShort},
        {kChunked + "40000000\r\nhello", tooLong + "1073741824"},
        {kChunked + "40000001\r\nhello", tooLong + "1073741825"},
        // One byte below the size that goes to a file.
        {kOk + "Content-Length: 33554431\r\n\r\nhello", cutShort},
    };
    CScriptedServer server;
    for (const auto& [answer, outcome] : cases) {
        CAPTURE(answer);
        server.Play({{hint + answer, Then::kClose}});
        Fetch fetch(server.Url(), transport);
        const CScarceMemory scarce;
        CHECK(fetch.Get() == outcome);
    }
}

TEST_CASE("a body in memory stays whole while it grows past its steps, on both transports") {
    const Transport transport = EachTransport();
    const std::string hint = transport == Transport::kSockets ? "" : "HTTP/1.1 103 Early Hints\r\n\r\n";
    // 0x31000 is 200,704, the number that the Content-Length below repeats.
    const std::string body = Noise(0x31000);
    // Chunks that end just before, at and just after the blocks in which the bytes arrive.
    const auto hex = [](size_t size) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(size));
        return std::string(text);
    };
    std::string chunks;
    // The sizes go 32767, 32768, 32769 and so on, so the ends drift across the multiples of
    // 0x8000: 32767, 65535, 98304, 131074. start moves on by the size just used before that grows
    // by one; the other order would skip bytes. The seventh chunk is cut to the 4087 bytes that
    // remain.
    for (size_t start = 0, size = 0x7fff; start < body.size(); start += size, size += 1) {
        size = std::min(size, body.size() - start);
        chunks += hex(size) + "\r\n" + body.substr(start, size) + "\r\n";
    }
    CScriptedServer server;
    for (const std::string& answer :
         {kChunked + chunks + "0\r\n\r\n", kOk + "Content-Length: 200704\r\n\r\n" + body}) {
        server.Play({{hint + answer, Then::kClose}});
        CHECK((Fetch(server.Url(), transport).Get() == body));
    }
}

TEST_CASE("a body of 32 MiB goes to a temporary file, which the caller must have accepted") {
    const Transport transport = EachTransport();
    // Exactly 32 MiB, 33,554,432 bytes; the last check shows that one byte less stays in memory.
    const std::string body(0x2000000, 'x');
    CScriptedServer server({Ok(body)});
    CHECK(Fetch(server.Url(), transport).Get().substr(0, 200) ==
          "error 5: Response body is too long for memory, 33554432 bytes");

    Fetch accepting(server.Url(), transport);
    accepting.response.acceptBodyInFile = true;
    REQUIRE(accepting.Get().substr(0, 200) == "");
    // Taken before Reset, since the response owns the temporary file and deletes it there.
    const std::wstring path = accepting.response.body.filePath.GetString();
    CHECK(std::filesystem::file_size(path) == body.size());
    accepting.response.Reset();
    CHECK_FALSE(std::filesystem::exists(path));

    server.Play({Ok(body.substr(1))});
    CHECK(Fetch(server.Url(), transport).Get().size() == body.size() - 1);
}

TEST_CASE("a download reports each block against the whole, and can be stopped") {
    CScriptedServer server({Ok(Noise(0x14000))});
    const CTempFolder folder;
    Fetch fetch(server.Url());
    fetch.response.body.filePath = folder.PathOf(L"body").c_str();
    fetch.response.reportProgress = true;
    SUBCASE("in per cent") {
        fetch.callback.divisor = 1000;
        fetch.callback.multiplier = 100;
        CHECK(fetch.Get() == "");
        // Reports come after 0, 32,768 and 65,536 of the 81,920 bytes, which is 0, 40 and 80 per
        // cent. The end itself is not reported.
        CHECK(fetch.callback.received == std::vector<int64_t>{0, 40, 80});
    }
    SUBCASE("stopped") {
        // The callback refuses from 0x10000 on, so nothing is reported after that value, and its
        // refusal becomes the error of the fetch.
        fetch.callback.refusedFrom = 0x10000;
        CHECK(fetch.Get() == "error 42: Cannot download file: enough");
        CHECK(fetch.callback.received == std::vector<int64_t>{-1, 0x8000, 0x10000});
    }
}

TEST_CASE("headers are folded and joined, and our own server's are understood") {
    const Transport transport = EachTransport();
    CScriptedServer server(
        {Ok("ok", "X-Twice: a;\r\nx-TWICE:  b \r\nConnection: close\r\nX-Zyv-Session: s1\r\n"
                  "X-Zyv-Seqno: 17\r\nServer: zyvSOCKET/9.2.2.1 beta\r\n")});
    Fetch fetch(server.Url(), transport);
    REQUIRE(fetch.Get() == "ok");
    // The two lines, with names in different case and stray blanks, become one value: "a;", a
    // space, and "b".
    CHECK(fetch.Header("x-twice") == "a; b");
    CHECK(fetch.Header("connection") == "");
    CHECK(fetch.Header("content-length") == "");
    CHECK(fetch.response.sessionId.View() == "s1");
    CHECK(fetch.response.sequenceNumber == 17);
    if (transport == Transport::kSockets) {
        CHECK(fetch.response.serverName.View() == "zyvSOCKET/9.2.2.1 beta");
        CHECK(fetch.response.peerVersion.numbers == std::array<uint8_t, 4>{9, 2, 2, 1});
        CHECK(fetch.response.peerVersion.name.View() == "beta");
    }
}

TEST_CASE("a server can word and number its own failure") {
    const Transport transport = EachTransport();
    // Status 507 gives code 8 by itself, but an X-Zyv-Err header is heard first: 8 and 0 are taken
    // over, while 4 and a word that is no number give 7, even on a 507. Reason replaces the status
    // phrase in the text. On a 200 these headers fail nothing, and neither does an unreadable
    // X-Zyv-Seqno.
    const std::pair<Reply, const char*> cases[] = {
        {Answer("507 Full"), "error 8: Server says: Full ("},
        {Answer("500 Oops", "Reason: quota\r\nX-Zyv-Err: 8\r\n"), "error 8: server said: quota"},
        {Answer("500 Oops", "X-Zyv-Err: 4\r\n"), "error 7: Server says: Oops ("},
        {Answer("500 Oops", "X-Zyv-Err: 0\r\n"), "error 0: Server says: Oops ("},
        {Answer("507 Full", "X-Zyv-Err: many\r\n"), "error 7: Server says: Full ("},
        {Ok("ok", "Reason: none\r\nX-Zyv-Err: 8\r\nX-Zyv-Seqno: x\r\n"), "ok"},
    };
    CScriptedServer server;
    for (const auto& [reply, outcome] : cases) {
        server.Play({reply});
        CHECK(Fetch(server.Url(), transport).Get() == StartsWith{outcome});
    }
}

TEST_CASE("an answer that came in a record of its own is left over too, and never answers the next request") {
    CScriptedServer server({}, "localhost");
    server.SetCertificate("localhost.pem");
    server.UseTls();
    // The first answer fills a record of the largest size, so the forged one begins the next record.
    constexpr size_t kRecordSize = 16384;
    // The head is 42 bytes: 17 for the status line and 25 for the length with the closing empty
    // line. 42 + 16342 = 16384. The number stands in the head itself, so a change to the head
    // calls for a new one.
    const std::string head = kOk + "Content-Length: 16342\r\n\r\n";
    const std::string first = head + std::string(kRecordSize - head.size(), 'x');
    REQUIRE(first.size() == kRecordSize);
    server.Play({{first + kOk + "Content-Length: 4\r\n\r\nfake"}, Ok("real")});

    CKeptConnection connection(server, true);
    CHECK(connection.Run("GET").size() == 16342);
    // Until the forged record has arrived, or the connection is closed already.
    const DWORD start = GetTickCount();
    // The client can finish the first record before the second is there. Without this wait the
    // next request might go out too early to meet the forged answer, and the test would show
    // nothing.
    while (connection.Socket().IsOpen() && !connection.Socket().HasUnreadBytes()) {
        // The unsigned difference stays right even when the tick count wraps round to 0.
        REQUIRE(GetTickCount() - start < 20000);
        Sleep(10);
    }
    CHECK(connection.Run("GET") == "real");
    CHECK(connection.Run("GET") == "real");
    // A connection with nothing left over is kept, whatever records without data the server sent.
    const auto requests = server.Requests();
    REQUIRE(requests.size() == 3);
    CHECK(requests.at(0).connection == 0);
    CHECK(requests.at(1).connection != requests.at(0).connection);
    CHECK(requests.at(2).connection == requests.at(1).connection);
    // Under TLS 1.3 a server may send session tickets after the handshake. They wait on the socket
    // as bytes that hold no data, and must not be mistaken for an answer left over.
    CHECK(requests.at(2).tlsVersion == "TLSv1.3");
}
