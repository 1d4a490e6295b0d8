// Runs under: tests/support/web/with-servers apache --
// Time-out: 300
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"

TEST_CASE_FIXTURE(TrustedByWinInet,
                  "whole bodies arrive, with a length or in chunks, in memory or in a file") {
    const Transport transport = EachTransport();
    const std::string large = ReadWholeFile("www/large");
    for (const std::string& url :
         {HttpUrl("/large"), HttpUrl("/chunked"), HttpsUrl("/large"), HttpsUrl("/chunked")}) {
        CAPTURE(url);
        Fetch toMemory(url, transport);
        const std::string outcome = toMemory.Get();
        CHECK_MESSAGE((outcome == large), outcome.substr(0, 200));
        CHECK(toMemory.response.status == 200);
        CHECK(toMemory.Header("server") == StartsWith{"Apache/2"});

        const CTempFolder folder;
        Fetch toFile(url, transport);
        toFile.response.body.filePath = folder.Write(L"page", large + "older and longer").c_str();
        CHECK(toFile.Get() == "");
        CHECK((folder.Read(L"page") == large));
        CHECK(toFile.response.body.length == large.size());
        CHECK(toFile.response.body.complete);
    }
}

TEST_CASE("HEAD reads no body, and a missing page leaves the caller's file alone") {
    const Transport transport = EachTransport();
    CHECK(Fetch(HttpUrl("/large"), transport).Run("HEAD") == "");

    const CTempFolder folder;
    Fetch missing(HttpUrl("/missing"), transport);
    missing.response.body.filePath = folder.Write(L"page", "mine").c_str();
    CHECK(missing.Get() == (transport == Transport::kSockets
                                ? "error 7: Server says: Not Found (status code 404)"
                                : "error 7: Server says: Not Found (code 404)"));
    CHECK(folder.Read(L"page") == "mine");
    CHECK(Holds(missing.response.body.memoryText.GetString(), "<h1>Not Found</h1>"));
}

TEST_CASE_FIXTURE(TrustedByWinInet, "what is posted comes back unchanged") {
    const Transport transport = EachTransport();
    const CTempFolder folder;
    // Apache echoes while it reads, so the bodies stay below what the sockets hold.
    const std::string body = Noise(70001);
    for (const std::string& url : {HttpUrl("/echo"), HttpsUrl("/echo")}) {
        CAPTURE(url);
        CHECK((Fetch(url, transport).Post(body) == body));

        Fetch upload(url, transport);
        upload.response.bodyPrefix = "<";
        upload.response.bodySuffix = ">";
        upload.response.allowExpectContinue = true;
        CHECK((upload.PostFile(folder.Write(L"body", body)) == "<" + body + ">"));
    }
}

TEST_CASE("Basic and Digest take the right password only") {
    const Transport transport = EachTransport();
    CHECK(
        Fetch(HttpUrl("/basic/hello"), transport).As(L"ann", L"guess").Get() ==
        (transport == Transport::kSockets
             ? "error 2: Incorrect Basic auth UserID or Password: Server says: Unauthorized (status code 401)"
             : "error 2: Server says: Unauthorized (code 401)"));
    CHECK(Fetch(HttpUrl("/basic/hello"), transport).As(L"ann", L"open sesame").Get() == "hello");
    if (transport == Transport::kWinInet)
        return; // Wine's has no Digest

    CHECK(Fetch(HttpUrl("/digest/hello?a=b")).As(L"ann", L"open sesame").Get() == "hello");
    CHECK(Fetch(HttpUrl("/digest/hello")).As(L"ann", L"guess").Get() ==
          "error 2: Incorrect Digest auth UserID or Password: Server says: Unauthorized (status code 401)");
    CHECK(Fetch(HttpUrl("/digest/hello")).Get() ==
          "error 2: Server requests authentication 2, but you have not provided even UserID");
}

TEST_CASE("a certificate must be trusted and name the host") {
    Fetch good(HttpsUrl("/hello"));
    CHECK(good.Get() == "hello");
    CHECK(good.Header("x-protocol") == "TLSv1.3");

    CHECK(Fetch(HttpsUrl("/hello", "WRONG_NAME")).Get() ==
          "error 2: Name in certificate '*.elsewhere.invalid' doesn't match server name 'localhost'");
    CHECK(Fetch("https://127.0.0.1:" + PortOf("HTTPS")).Get() ==
          "error 2: Name in certificate 'localhost' doesn't match server name '127.0.0.1'");
    CHECK(Fetch(HttpsUrl("/hello", "NAMELESS")).Get() ==
          "error 2: Name in certificate '' doesn't match server name 'localhost'");
    CHECK(Fetch(HttpsUrl("/hello", "UNTRUSTED")).Get() ==
          StartsWith{"error 2: No Certificate or it does not verify (error 2"});
    CHECK(Fetch(HttpsUrl("/hello", "HTTP")).Get() == StartsWith{"error 7: cannot switch to SSL mode: "});
}

TEST_CASE_FIXTURE(TrustedByWinInet, "WinINet's own certificate checks stay on") {
    for (const auto& [site, reason] : {std::pair{"WRONG_NAME", "12038"}, {"UNTRUSTED", "Certificate"}}) {
        const std::string outcome = Fetch(HttpsUrl("/hello", site), Transport::kWinInet).Get();
        CHECK(outcome == StartsWith{"error 3: "});
        CHECK_MESSAGE(Holds(outcome, reason), outcome);
    }
}

TEST_CASE("a client certificate is presented, with its own key only") {
    const std::string url = HttpsUrl("/hello", "CLIENT_CERTIFICATE");
    Fetch known(url);
    known.request.clientCertificateFile = std::filesystem::absolute("client.pem").c_str();
    CHECK(known.Get() == "hello");
    CHECK(known.Header("x-client") == "ann");

    const std::string without = Fetch(url).Get();
    CHECK(without == StartsWith{"error 7: "});
    CHECK_MESSAGE(Holds(without, "Client certificate is required for this connection"), without);

    const CTempFolder folder;
    Fetch mismatched(url);
    mismatched.request.clientCertificateFile =
        folder.Write(L"mixed.pem", ReadWholeFile("localhost.crt") + ReadWholeFile("client.key")).c_str();
    CHECK(mismatched.Get() == "error 2: server private key check failed");
}

TEST_CASE_FIXTURE(TrustedByWinInet, "redirects lead from http to https and back") {
    const Transport transport = EachTransport();
    Fetch up(HttpUrl("/to-https"), transport);
    CHECK(up.Get() == "hello");
    CHECK(up.Header("x-protocol") == StartsWith{"TLS"});

    Fetch down(HttpsUrl("/to-http"), transport);
    CHECK(down.Get() == "hello");
    CHECK(down.Header("x-protocol") == "");
}
