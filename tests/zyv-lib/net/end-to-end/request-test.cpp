// What goes out on the wire.
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"
#include "zyv-lib/portable/util/zyv-osver.h"

#include <ctime>

namespace {

// Changes the file's length once the upload is under way.
struct FileResizer : RecordingCallback {
    bool OnProgress(int kind, int64_t, int&, CZyvString&) override {
        if (kind == kZyvProgressSent)
            std::filesystem::resize_file(path, size);
        return true;
    }

    std::wstring path;
    size_t size = 0;
};

std::string HttpDate(time_t moment) {
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&moment));
    return text;
}

} // namespace

TEST_CASE("the request head is exact") {
    CZyvString error;
    REQUIRE(ZyvInitOsInfo(error));
    CScriptedServer server({Ok()});
    Fetch fetch(server.Url("/a/b?c=d#fragment"));
    fetch.response.requestHeaders = "X-First: 1\r\nX-Date: never\r\n";
    const time_t before = std::time(nullptr);
    REQUIRE(fetch.Post("abc") == "ok");

    const ReceivedRequest request = server.Requests().at(0);
    time_t sentAt = std::time(nullptr);
    while (sentAt > before && HttpDate(sentAt) != request.Header("Date"))
        --sentAt;
    CHECK(request.head == "POST /a/b?c=d HTTP/1.1\r\n"
                          "Content-Length: 3\r\n"
                          "X-First: 1\r\n"
                          "X-Date: never\r\n"
                          "Date: " +
                              HttpDate(sentAt) +
                              "\r\n"
                              "Host: 127.0.0.1\r\n"
                              "Connection: Keep-Alive\r\n"
                              "Pragma: no-cache\r\n"
                              "Cache-Control: no-cache\r\n"
                              "User-Agent: ZyvSocket/9.2.2.0 (Windows 7)\r\n"
                              "\r\n");
    CHECK(request.body == "abc");
}

TEST_CASE("the caller's own Date line replaces ours") {
    const struct {
        const char* lines;
        bool bOursAdded;
    } cases[] = {{"dATE: x\r\n", false}, {"A: b\r\nDate: x\r\n", false}, {"A: b\r\nDATE: x\r\n", true}};
    CScriptedServer server({Ok()});
    for (const auto& [lines, bOursAdded] : cases) {
        Fetch fetch(server.Url());
        fetch.response.requestHeaders = lines;
        REQUIRE(fetch.Get() == "ok");
        CHECK(server.Requests().back().head ==
              StartsWith{std::string("GET / HTTP/1.1\r\nContent-Length: 0\r\n") + lines +
                         (bOursAdded ? "Date: " : "Host: ")});
    }
}

TEST_CASE("WinINet gets our agent name and the caller's lines") {
    CScriptedServer server({Ok()});
    Fetch fetch(server.Url("/a?b#c"), Transport::kWinInet);
    fetch.response.requestHeaders = "X-First: 1\r\n";
    REQUIRE(fetch.Post("abc") == "ok");
    const ReceivedRequest request = server.Requests().at(0);
    CHECK(request.Line() == "POST /a?b HTTP/1.1");
    CHECK(request.Header("User-Agent") == "ZyvSocket/9.2.2.0");
    CHECK(request.Header("Accept") == "*/*");
    CHECK(request.Header("X-First") == "1");
    CHECK(request.body == "abc");
}

TEST_CASE("no URL breaks the request line") {
    const Transport transport = EachTransport();
    const std::pair<const char*, const char*> cases[] = {
        {"", "/"},
        {"/a b\r\nX-Evil: 1", "/a%20b%0D%0AX-Evil:%201"},
        {"/?a b\nc", "/?a%20b%0Ac"},
        {"/a%0D%0Ab", "/a%0D%0Ab"},
    };
    CScriptedServer server({Ok()});
    for (const auto& [target, sent] : cases) {
        REQUIRE(Fetch(server.Url(target), transport).Get() == "ok");
        CHECK(server.Requests().back().Line() == std::string("GET ") + sent + " HTTP/1.1");
    }
}

TEST_CASE("a URL that cannot be fetched fails before anything is sent") {
    const Transport transport = EachTransport();
    CScriptedServer server({Ok()});
    const std::string wrapped = "http://127.0.0.1:" + std::to_string(server.Port() + 65536) + "/";
    CHECK(Fetch(wrapped, transport).Get() == "error 5: cannot crack URL " + wrapped);
    CHECK(Fetch("http:///a", transport).Get() == "error 5: cannot connect to host with empty name");
    CHECK(Fetch(server.Url(), transport).PostFile(L"Z:\\no\\such\\file") == StartsWith{"error 5: "});
    CHECK(server.Requests().empty());
}

TEST_CASE("a cookie that comes with 100 Continue is kept") {
    CScriptedServer server;
    Reply reply = Redirect(server.Url("/next"));
    reply.bytes.insert(0, "HTTP/1.1 100 Continue\r\nSet-Cookie: a=1\r\n\r\n");
    server.Play({reply, Ok()});
    Fetch fetch(server.Url());
    fetch.request.useCookies = true;
    CHECK(fetch.Get() == "ok");
    CHECK(server.Requests().at(1).Header("Cookie") == "a=1");
}

TEST_CASE("a body of 64 KiB waits for 100 Continue, and is kept back from a server that refuses") {
    const Reply goOn{"HTTP/1.1 100 Continue\r\n\r\n"};
    const std::string body = Noise(65536);
    CScriptedServer server;
    const auto post = [&](std::vector<Reply> script, const std::string& text) {
        server.Play(std::move(script));
        Fetch fetch(server.Url());
        fetch.response.allowExpectContinue = true;
        return fetch.Post(text);
    };

    CHECK(post({goOn, Ok()}, body) == "ok");
    CHECK(server.Requests().at(0).Header("Expect") == "100-continue");
    CHECK((server.Requests().at(1).body == body));

    CHECK(post({Ok()}, body.substr(1)) == "ok");
    CHECK(server.Requests().at(0).Header("Expect") == "");

    CHECK(post({Answer("413 Too Large")}, body) == "error 7: Server says: Too Large (status code 413)");
    CHECK(server.Requests().size() == 1);

    // Nobody asked for this one.
    CHECK(post({{goOn.bytes + Ok().bytes}}, "small") == "ok");
}

TEST_CASE("a final answer that arrives together with 100 Continue is read after the body has gone") {
    CScriptedServer server({{"HTTP/1.1 100 Continue\r\n\r\n" + Ok("early").bytes}, HangUp()});
    Fetch fetch(server.Url());
    fetch.response.allowExpectContinue = true;
    CHECK(fetch.Post(Noise(65536)) == "early");
    CHECK(server.Requests().at(0).Header("Expect") == "100-continue");
}

TEST_CASE("an upload reports each block, and can be stopped") {
    const Transport transport = EachTransport();
    CScriptedServer server({Ok()});
    const CTempFolder folder;
    const std::string body = Noise(0x14000);

    Fetch whole(server.Url(), transport);
    whole.response.reportProgress = true;
    CHECK(whole.PostFile(folder.Write(L"body", body)) == "ok");
    CHECK(whole.callback.sent == std::vector<int64_t>{0x8000, 0x10000, 0x14000});
    CHECK((server.Requests().at(0).body == body));

    Fetch stopped(server.Url(), transport);
    stopped.response.reportProgress = true;
    stopped.callback.refusedFrom = 0x10000;
    CHECK(stopped.PostFile(folder.PathOf(L"body")) ==
          (transport == Transport::kSockets ? "error 42: uploading file: enough" : "error 42: enough"));
    CHECK(server.Requests().size() == 1);
}

TEST_CASE("a large upload that nobody watches arrives whole, also when it is sent again") {
    const Transport transport = EachTransport();
    CScriptedServer server({Answer("403 Forbidden", "WWW-Authenticate: Basic realm=\"r\"\r\n"), Ok()});
    const CTempFolder folder;
    const std::string body = Noise(1'000'001);
    Fetch fetch(server.Url(), transport);
    fetch.response.bodyPrefix = "<";
    CHECK(fetch.As(L"ann", L"secret").PostFile(folder.Write(L"body", body)) == "ok");
    CHECK((server.Requests().at(1).body == "<" + body));
}

TEST_CASE("WinINet streams a text of 128 KiB") {
    CScriptedServer server({Ok()});
    for (const size_t size : {0x1FFFF, 0x20000}) {
        Fetch fetch(server.Url(), Transport::kWinInet);
        fetch.response.reportProgress = true;
        CHECK(fetch.Post(Noise(size)) == "ok");
        CHECK((server.Requests().back().body == Noise(size)));
        CHECK(fetch.callback.sent ==
              (size == 0x20000 ? std::vector<int64_t>{0, 0x8000, 0x10000, 0x18000} : std::vector<int64_t>{}));
    }
}

TEST_CASE("a file that changes its length during the upload is a failure") {
    const Transport transport = EachTransport();
    const std::pair<size_t, const char*> cases[] = {
        {100001, "Uploaded file longer than promised: expected 100000, actual 100001 bytes"},
        {99999, "Uploaded file shorter than promised: expected 100000, actual 99999 bytes"},
    };
    CScriptedServer server({Ok()});
    const CTempFolder folder;
    for (const auto& [size, text] : cases) {
        FileResizer resizer;
        resizer.path = folder.Write(L"body", Noise(100000));
        resizer.size = size;
        Fetch fetch(server.Url(), transport);
        fetch.listener = &resizer;
        fetch.source.reopenPerBlock = true;
        fetch.response.reportProgress = true;
        CHECK(fetch.PostFile(resizer.path) ==
              std::string(transport == Transport::kSockets ? "error 7: uploading file: " : "error 7: ") +
                  text);
    }
}

TEST_CASE("the log shows the exchange, but no credential, ticket or cookie") {
    const Transport transport = EachTransport();
    CScriptedServer server({Ok("ok", "Set-Cookie: a=secret1\r\nSet-Cookie: b=secret2\r\nTicket: secret3\r\n"
                                     "Authorization: secret4\r\nAuthentication-Info: from-PP='secret5'\r\n"
                                     "X-Plain: shown\r\n")});
    Fetch fetch(server.Url("/page"), transport);
    fetch.response.requestHeaders =
        "Authorization: secret6\r\nProxy-Authorization: secret7\r\nTicket: secret8\r\n"
        "X-Ticket: secret9\r\nCookie: c=secret10\r\nX-Mine: visible\r\n";
    REQUIRE(fetch.As(L"ann", L"secret11").Post("abc") == "ok");

    INFO(fetch.callback.log);
    CHECK_FALSE(fetch.callback.Logged("secret"));
    CHECK(fetch.callback.Logged("3 CReq-> " + server.HostAndPort() + " POST /page h=[auth: ...|"));
    CHECK(fetch.callback.Logged("|x-mine: visible|] b=[mem@3]\n"));
    CHECK(fetch.callback.Logged("3 CRsp<- " + server.HostAndPort() + " 200 '"));
    CHECK(fetch.callback.Logged("x-plain=shown|"));
    CHECK(fetch.callback.Logged("] b=complete-in-memory[2]\n"));
}
