// Runs under: tests/support/web/with-servers --
// Which way a request takes, and what a proxy gets to see of it.
#include "tests/support/import-spy.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"
#include "zyv-lib/net/http/zyv-http-connection.h"

extern decltype(&socket) g_socketSlot asm("__imp__socket@12");

namespace {

struct BehindProxy : InternetSettings {
    BehindProxy() {
        proxy.SetCertificate("localhost.pem");
        UseProxy(proxy.HostAndPort());
    }

    CScriptedServer proxy;
    // The proxy answers in its place.
    const CLoopbackPort unreachable{false};
    const std::string origin = "localhost:" + std::to_string(unreachable.Number());
};

SOCKET WSAAPI RefuseSocket(int, int, int) {
    WSASetLastError(WSAEMFILE);
    return INVALID_SOCKET;
}

} // namespace

TEST_CASE_FIXTURE(BehindProxy, "a proxy gets the whole URL with its port, and no expectation") {
    proxy.Play({Ok()});
    Fetch fetch("http://localhost/a?b");
    fetch.response.allowExpectContinue = true;
    CHECK(fetch.Post(Noise(65536)) == "ok");
    const ReceivedRequest request = proxy.Requests().at(0);
    CHECK(request.Line() == "POST http://localhost:80/a?b HTTP/1.1");
    CHECK(request.Header("Host") == "localhost");
    CHECK(request.Header("Expect") == "");
}

TEST_CASE_FIXTURE(BehindProxy, "the proxy's password stays outside the tunnel, the site's secrets inside") {
    proxy.Play({Answer("407 Who", "Proxy-Authenticate: Basic realm=\"p\"\r\nConnection: close\r\n"), Tunnel(),
                Challenge("Basic realm=\"r\"", "Set-Cookie: a=1\r\nConnection: close\r\n"), Tunnel(), Ok()});
    const ProxyCredentials credentials("bob", "gate");
    Fetch fetch("https://" + origin + "/page");
    fetch.request.useCookies = true;
    CHECK(fetch.As(L"ann", L"secret").Get() == "ok");

    const auto requests = proxy.Requests();
    CHECK(requests.at(3).head == StartsWith{"CONNECT " + origin +
                                            " HTTP/1.1\r\nContent-Length: 0\r\n"
                                            "Proxy-Connection: Keep-Alive\r\n"
                                            "Proxy-Authorization: Basic Ym9iOmdhdGU=\r\nDate: "});
    CHECK(requests.at(3).Header("Host") == "127.0.0.1");
    CHECK(requests.at(4).head ==
          StartsWith{"GET /page HTTP/1.1\r\nContent-Length: 0\r\n"
                     "Authorization: Basic YW5uOnNlY3JldA==\r\nCookie: a=1\r\nDate: "});
}

TEST_CASE_FIXTURE(BehindProxy, "the caller's Proxy-Authorization line goes to the proxy alone") {
    const auto lastLine = [](const std::string& url, CScriptedServer& receiver) {
        Fetch fetch(url);
        fetch.response.requestHeaders = "Proxy-Authorization: Bearer gate\r\n";
        CHECK(fetch.Get() == "ok");
        return receiver.Requests().back().Header("Proxy-Authorization");
    };
    proxy.Play({Redirect("http://elsewhere.invalid/"), Ok()});
    CHECK(lastLine("http://" + origin, proxy) == "Bearer gate");

    proxy.Play({Tunnel(), Ok()});
    CHECK(lastLine("https://" + origin, proxy) == "");

    CScriptedServer server({Ok()});
    proxy.Play({Answer("407 Who", "Proxy-Authenticate: Bearer realm=\"p\"\r\n")});
    CHECK(lastLine(server.Url(), server) == "");
}

TEST_CASE_FIXTURE(BehindProxy, "an https request is tunnelled, even if its record says otherwise") {
    proxy.Play({Tunnel(), Ok()});
    CZyvHttpRequest request;
    request.host = "localhost";
    request.port = unreachable.Number();
    request.https = request.httpStyleProxy = true;
    CZyvHttpConnection connection;
    CZyvHttpResponse response;
    int code = 0;
    CZyvString error;
    REQUIRE(connection.Open(request, nullptr, code, error));
    CHECK(response.Run(connection, "GET", "/", code, error));
    CHECK(proxy.Requests().back().tlsVersion == "TLSv1.3");
}

TEST_CASE_FIXTURE(BehindProxy, "a tunnel opens at the end of the proxy's head, whatever it announces") {
    for (const char* framing : {"Content-Length: 5\r\n", "Transfer-Encoding: chunked\r\n"}) {
        CAPTURE(framing);
        // The origin cannot be reached directly: only the tunnel leads to it.
        proxy.Play(
            {{"HTTP/1.1 200 Connection established\r\n" + std::string(framing) + "\r\n", Then::kStartTls},
             Ok("through")});
        CHECK(Fetch("https://" + origin).Get() == "through");
        const auto requests = proxy.Requests();
        REQUIRE(requests.size() == 2);
        CHECK(requests.at(1).connection == requests.at(0).connection);
        CHECK(requests.at(1).tlsVersion == "TLSv1.3");
    }
}

TEST_CASE_FIXTURE(BehindProxy, "a refusal to open a tunnel has its body read, and keeps the connection") {
    proxy.Play(
        {Answer("407 Who", "Proxy-Authenticate: Basic realm=\"p\"\r\n", "denied"), Tunnel(), Ok("through")});
    const ProxyCredentials credentials("bob", "gate");
    CHECK(Fetch("https://" + origin).Get() == "through");
    const auto requests = proxy.Requests();
    REQUIRE(requests.size() == 3);
    CHECK(requests.at(1).Header("Proxy-Authorization") == "Basic Ym9iOmdhdGU=");
    CHECK(requests.at(1).connection == requests.at(0).connection);
}

TEST_CASE_FIXTURE(BehindProxy, "a tunnel that is reopened after a redirect from http has TLS again") {
    proxy.Play({Redirect("https://" + origin + "/safe"), Tunnel(), HangUp(), Tunnel(), Ok()});
    CHECK(Fetch("http://" + origin).Get() == "ok");
    CHECK(proxy.Requests().at(4).Line() == "GET /safe HTTP/1.1");
    CHECK(proxy.Requests().at(4).tlsVersion == "TLSv1.3");
}

TEST_CASE_FIXTURE(BehindProxy, "a failed handshake gets one new tunnel, held to TLS 1.2") {
    const Reply broken{Tunnel().bytes, Then::kClose};
    proxy.Play({broken, Tunnel(), Ok()});
    CHECK(Fetch("https://" + origin).Get() == "ok");
    CHECK(proxy.Requests().at(2).tlsVersion == "TLSv1.2");

    proxy.Play({broken});
    CHECK(Fetch("https://" + origin).Get() == StartsWith{"error 7: cannot switch to SSL mode: "});
    CHECK(proxy.Requests().size() == 2);
}

TEST_CASE_FIXTURE(BehindProxy, "a proxy cannot answer in the name of an https server") {
    proxy.Play({{Tunnel().bytes + Ok("forged").bytes, Then::kStartTls}, Ok("true")});
    CHECK(Fetch("https://" + origin).Get() == "true");
}

TEST_CASE_FIXTURE(BehindProxy, "without a usable proxy the connection is direct") {
    CScriptedServer server({Ok("direct")}, "localhost");
    server.SetCertificate("localhost.pem");
    server.UseTls();
    Fetch fetch(server.Url());
    std::string reason;
    SUBCASE("it refuses the tunnel") {
        proxy.Play({Answer("502 No")});
        reason = "Connect to Proxy: Server says: No (status code 502)";
    }
    SUBCASE("it is not there") {
        UseProxy(unreachable.Text());
        reason = "[connecting " + unreachable.Text() + "]: Connection refused";
    }
    SUBCASE("its setting is faulty") {
        UseProxy("localhost");
        reason = "cannot parse found proxy localhost";
    }
    CHECK(fetch.Get() == "direct");
    CHECK(fetch.callback.Logged("1 CONNECT proxy error, try direct connection: " + reason + "\n"));
}

TEST_CASE_FIXTURE(BehindProxy, "a private address is never sent to the proxy") {
    // Without sockets nothing can leave, and the texts still tell where it would have gone.
    const CImportSpy<decltype(&socket)> spy(g_socketSlot, RefuseSocket);
    REQUIRE(Fetch("http://" + origin).Get() == StartsWith{"error 8: [creating socket " + origin});

    const std::pair<std::string, bool> cases[] = {
        {"10.1.2.3", false}, {"172.200.0.1", false}, {"192.168.0.5", false}, {"100.1.2.3", true}};
    for (const auto& [host, bProxied] : cases) {
        Fetch fetch("http://" + host);
        CHECK(fetch.Get() ==
              "error 8: [creating socket " + host + ":80]: No more file descriptors are available");
        CHECK(fetch.callback.Logged("[creating socket " + proxy.HostAndPort()) == bProxied);
    }
}

// The process keeps the first script that it gets, so there is room for only one such test.
TEST_CASE_FIXTURE(BehindProxy, "an auto-config script is fetched once, directly, and decides for each host") {
    CScriptedServer scriptServer(
        {Answer("404 Not Found"), Ok("function FindProxyForURL(url, host) {"
                                     "  if (host == '127.0.0.2') return 'DIRECT';"
                                     "  return 'PROXY " +
                                     unreachable.Text() + "; PROXY " + proxy.HostAndPort() + "'; }")});
    proxy.Play({Ok("proxied")});
    CScriptedServer nearby({Ok("direct")}, "127.0.0.2"), distant({Ok("direct")}, "127.0.0.3");

    UseScript("http://ann:secret@127.0.0.1:65536/");
    Fetch faultyAddress(distant.Url());
    CHECK(faultyAddress.Get() == "direct");
    CHECK(faultyAddress.callback.Logged("auto-proxy read: cannot crack URL http://...@127.0.0.1:65536/\n"));

    UseScript(scriptServer.Url("/proxy.pac"));
    Fetch withoutScript(distant.Url());
    CHECK(withoutScript.Get() == "direct");
    CHECK(withoutScript.callback.Logged("connection: auto-proxy read: Server says: Not Found"));

    CHECK(Fetch(distant.Url()).Get() == "proxied");
    CHECK(Fetch(nearby.Url()).Get() == "direct");
    CHECK(scriptServer.Requests().size() == 2);

    Fetch unproxied(distant.Url());
    unproxied.request.useProxy = false;
    CHECK(unproxied.Get() == "direct");
}
