// Runs under: tests/support/web/with-servers --
// Dropped connections, silence, and servers that ask us to wait.
#include "tests/support/import-spy.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"

extern decltype(&Sleep) g_sleepSlot asm("__imp__Sleep@4");
extern decltype(&_time64) g_timeSlot asm("__imp___time64");

namespace {

DWORD g_dwSlept = 0;

// The clock moves only by the pauses, which take no real time.
struct SkippedPauses {
    SkippedPauses() { g_dwSlept = 0; }
    static void WINAPI Skip(DWORD milliseconds) { g_dwSlept += milliseconds; }
    static __time64_t Now(__time64_t*) { return 1'700'000'000 + g_dwSlept / 1000; }

    CImportSpy<decltype(&Sleep)> sleepSpy{g_sleepSlot, Skip};
    CImportSpy<decltype(&_time64)> timeSpy{g_timeSlot, Now};
};

} // namespace

TEST_CASE("a refused connection fails with code 3") {
    const CLoopbackPort dead(false);
    const std::string url = "http://" + dead.Text();
    CHECK(Fetch(url).Get() == "error 3: [connecting " + dead.Text() + "]: Connection refused");
    Fetch overWinInet(url, Transport::kWinInet);
    CHECK(overWinInet.Get() == StartsWith{"error 3: "});
    CHECK_FALSE(overWinInet.response.body.complete);
}

TEST_CASE("a connection dropped before the answer is tried three more times") {
    CScriptedServer server({HangUp(), {"", Then::kReset}, HangUp(), Ok()});
    CHECK(Fetch(server.Url()).Post("again") == "ok");
    CHECK(server.Requests().at(3).body == "again");

    server.Play({HangUp()});
    CHECK(Fetch(server.Url()).Get() == "error 4: socket closed while receiving HTTP header");
    CHECK(server.Requests().size() == 4);

    server.Play({HangUp(), Ok()});
    Fetch once(server.Url());
    once.response.noRetries = true;
    CHECK(once.Get() == "error 4: socket closed while receiving HTTP header");
}

TEST_CASE("a server that closes without answering is reported alike on both transports") {
    const Transport transport = EachTransport();
    CScriptedServer server({HangUp()});
    CHECK(Fetch(server.Url(), transport).Get() == "error 4: socket closed while receiving HTTP header");
    CHECK(Fetch(server.Url(), transport).Post("body") ==
          "error 4: socket closed while receiving HTTP header");
}

TEST_CASE("a server that demands a client certificate we lack fails the request on its first connection") {
    CScriptedServer server({Ok()}, "localhost");
    server.SetCertificate("localhost.pem");
    server.UseTls();
    server.DemandCertificate();
    for (const std::string& body : {std::string(), Noise(0x100000)}) {
        const int before = server.Connections();
        Fetch fetch(server.Url());
        const std::string outcome = body.empty() ? fetch.Get() : fetch.Post(body);
        CHECK(outcome == StartsWith{"error 7: "});
        CHECK_MESSAGE(Holds(outcome, "Client certificate is required for this connection"), outcome);
        CHECK(server.Connections() == before + 1);
    }
}

TEST_CASE("a server that only asks for a client certificate is retried as any other, when it drops us") {
    CScriptedServer server({}, "localhost");
    server.SetCertificate("localhost.pem");
    server.UseTls();
    server.AskCertificate();
    for (const Reply& drop : {HangUp(), Reply{"", Then::kReset}}) {
        server.Play({drop, Ok()});
        const int before = server.Connections();
        CHECK(Fetch(server.Url()).Post("again") == "ok");
        CHECK(server.Connections() == before + 2);
    }
}

TEST_CASE("a cut download starts its file over, twice at most") {
    const Reply cut{"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\na first, longer try", Then::kClose};
    const CTempFolder folder;
    CScriptedServer server;
    const auto download = [&](std::vector<Reply> script) {
        server.Play(std::move(script));
        Fetch fetch(server.Url());
        fetch.response.body.filePath = folder.PathOf(L"body").c_str();
        return fetch.Get();
    };
    CHECK(download({cut, cut, Ok("whole")}) == "");
    CHECK(folder.Read(L"body") == "whole");
    CHECK(download({cut, cut, cut, Ok()}) == StartsWith{"error 3: Cannot download file: Premature end"});
}

TEST_CASE("the caller's time-out holds after a reconnect and after the second TLS attempt") {
    const Reply stalled{"HTTP/1.1 200 OK\r\n\r\nnot all"};
    CScriptedServer server({HangUp(), stalled}, "localhost");
    SUBCASE("plain") {}
    SUBCASE("TLS") {
        server.SetCertificate("localhost.pem");
        server.UseTls(1);
        server.Play({stalled});
    }
    Fetch fetch(server.Url());
    fetch.request.ioTimeout = 3;
    fetch.request.connectTimeout = 10;
    const DWORD start = GetTickCount();
    const std::string outcome = fetch.Get();
    CHECK(outcome == StartsWith{"error 3: Receiving body: getting tail: [receiving data "});
    CHECK(outcome.ends_with("]: Time out"));
    CHECK(GetTickCount() - start < 80'000); // the default is 90 seconds
}

TEST_CASE("the second handshake is held to TLS 1.2, and a bare close ends a body") {
    CScriptedServer server({{"HTTP/1.1 200 OK\r\n\r\nuntil the end", Then::kClose}}, "localhost");
    server.SetCertificate("localhost.pem");
    server.UseTls(1);
    CHECK(Fetch(server.Url()).Get() == "until the end");
    CHECK(Fetch(server.Url()).Get() == "until the end");
    CHECK(server.Requests().at(0).tlsVersion == "TLSv1.2");
    CHECK(server.Requests().at(1).tlsVersion == "TLSv1.3");
}

TEST_CASE_FIXTURE(SkippedPauses, "503 is retried after two seconds, if it has a Retry-After") {
    const Reply busy = Answer("503 Busy", "Retry-After: 3600\r\n");
    CScriptedServer server({busy, Ok()});
    CHECK(Fetch(server.Url()).Get() == "ok");
    CHECK(g_dwSlept == 2000);

    server.Play({busy});
    CHECK(Fetch(server.Url()).Get() == "error 7: Server wants retry: Busy" + TooManyAttempts());
    CHECK(server.Requests().size() == 5);

    server.Play({Answer("503 Busy"), Ok()});
    CHECK(Fetch(server.Url()).Get() == "error 7: Server says: Busy (status code 503)");
}

TEST_CASE_FIXTURE(SkippedPauses, "519 waits five seconds and uses up no attempt") {
    std::vector<Reply> script(8, Answer("519 Wait", "Progress: indexing\r\n"));
    script.push_back(Ok());
    CScriptedServer server(script);
    Fetch fetch(server.Url(), EachTransport());
    CHECK(fetch.Get() == "ok");
    CHECK(g_dwSlept == 8 * 5000);
    CHECK(fetch.callback.Logged(": Waiting: 35/180 sec: indexing ...\n"));
}

TEST_CASE_FIXTURE(SkippedPauses, "the waiting ends three minutes after the last progress") {
    CScriptedServer server({Answer("519 Wait", "Progress: 1\r\n"), Answer("519 Wait", "Progress: 2\r\n")});
    CHECK(Fetch(server.Url(), EachTransport()).Get() == "error 10: stopped by 180-ssec timeout");
    CHECK(g_dwSlept == 185'000);
}

TEST_CASE_FIXTURE(SkippedPauses, "the caller can forbid or stop the waiting") {
    const Transport transport = EachTransport();
    CScriptedServer server({Answer("519 Wait")});
    Fetch forbidden(server.Url(), transport);
    forbidden.response.noRetries = true;
    CHECK(forbidden.Get() == StartsWith{"error 7: Server says: Wait ("});

    Fetch stopped(server.Url(), transport);
    stopped.callback.bStopRequested = true;
    CHECK(stopped.Get() == "error 10: stopped by user");
    CHECK(server.Requests().size() == 2);
    CHECK(g_dwSlept == 0);
}
