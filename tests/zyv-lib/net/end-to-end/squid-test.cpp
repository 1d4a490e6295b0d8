// Runs under: tests/support/web/with-servers apache squid --
#include "tests/zyv-lib/net/end-to-end/fetch.h"

namespace {

// Whom Apache saw.
constexpr char kProxied[] = "hello from 127.0.0.9";
constexpr char kDirect[] = "hello from 127.0.0.1";

struct BehindSquid : TrustedByWinInet {
    // By address, so that no certificate names the proxy.
    void Use(const char* portName) { UseProxy("127.0.0.1:" + PortOf(portName)); }

    std::string Get(const std::string& url, Transport transport = Transport::kSockets) {
        Fetch fetch(url, transport);
        const std::string outcome = fetch.As(L"ann", L"open sesame").Get();
        log = fetch.callback.log;
        return outcome == "hello" ? "hello from " + fetch.Header("x-peer") : outcome;
    }

    std::string log;
};

} // namespace

TEST_CASE_FIXTURE(BehindSquid,
                  "http goes through the proxy, https through its tunnel, also after a redirect") {
    const Transport transport = EachTransport();
    Use("PROXY");
    for (const std::string& url : {HttpUrl("/hello"), HttpsUrl("/hello"), HttpUrl("/to-https"),
                                   HttpsUrl("/to-http"), HttpsUrl("/basic/hello")}) {
        CAPTURE(url);
        CHECK(Get(url, transport) == kProxied);
    }
}

TEST_CASE_FIXTURE(BehindSquid, "Digest and uploads pass the proxy") {
    Use("PROXY");
    CHECK(Get(HttpUrl("/digest/hello")) == kProxied);
    CHECK(log == StartsWith{"2 Using proxy 127.0.0.1:" + PortOf("PROXY") + " http-style=1\n"});
    for (const std::string& url : {HttpUrl("/echo"), HttpsUrl("/echo")})
        CHECK((Fetch(url).Post(Noise(70001)) == Noise(70001)));
}

TEST_CASE_FIXTURE(BehindSquid, "through a tunnel the certificate must name the origin, not the proxy") {
    UseProxy("localhost:" + PortOf("PROXY"));
    CHECK(Get("https://127.0.0.1:" + PortOf("HTTPS") + "/hello") ==
          "error 2: Name in certificate 'localhost' doesn't match server name '127.0.0.1'");
    CHECK(Get(HttpsUrl("/hello", "UNTRUSTED")) ==
          StartsWith{"error 2: No Certificate or it does not verify"});
}

TEST_CASE_FIXTURE(BehindSquid, "the proxy takes Basic credentials") {
    const Transport transport = EachTransport();
    Use("BASIC_PROXY");
    const ProxyCredentials credentials("ann", "open sesame");
    CHECK(Get(HttpUrl("/basic/hello"), transport) == kProxied);
    if (transport == Transport::kSockets) // Wine's WinINet cannot sign in for a tunnel
        CHECK(Get(HttpsUrl("/basic/hello")) == kProxied);
}

TEST_CASE_FIXTURE(BehindSquid, "the proxy takes NTLM credentials") {
    Use("NTLM_PROXY");
    const ProxyCredentials credentials("User", "Password");
    CHECK(Get(HttpUrl("/basic/hello")) == kProxied);
    CHECK(Get(HttpsUrl("/basic/hello")) == kProxied);
    CHECK(Holds(log, "2 Proxy NTLM auth domain: DOMAIN\n"));
}

TEST_CASE_FIXTURE(BehindSquid, "a proxy that refuses the password is passed by") {
    const std::pair<const char*, std::string> cases[] = {
        {"BASIC_PROXY", "Incorrect Proxy Basic Authentication Credentials\n"},
        {"NTLM_PROXY", "Incorrect NTLM Proxy Authentication Credentials (NTLM-2)\n"},
    };
    const ProxyCredentials credentials("User", "guess");
    for (const auto& [portName, reason] : cases) {
        Use(portName);
        CHECK(Get(HttpUrl("/hello")) == kDirect);
        CHECK(Holds(log, "1 HTTP proxy error, try direct connection: " + reason));
        CHECK(Get(HttpsUrl("/hello")) == kDirect);
        CHECK(Holds(log, "1 CONNECT proxy error, try direct connection: Connect to Proxy: " + reason));
    }
}

TEST_CASE_FIXTURE(BehindSquid, "a proxy that wants a password cannot be used without one") {
    Use("BASIC_PROXY");
    CHECK(Get(HttpUrl("/hello")) ==
          "error 2: Proxy requests authentication 1, but you have not provided even UserID");
    CHECK(Get(HttpUrl("/hello"), Transport::kWinInet) ==
          "error 7: Server says: Proxy Authentication Required (code 407)");
}
