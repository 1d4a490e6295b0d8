// Runs under: tests/support/web/with-servers --
// The sign-ins that Apache does not offer, and challenges that no honest server sends.
#include "kv-settings.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"
#include "tests/zyv-lib/net/ntlm-challenge.h"

#include <openssl/evp.h>

namespace {

using namespace std::string_literals;

std::string Base64(const std::string& bytes) {
    std::vector<uint8_t> text(bytes.size() * 2 + 4);
    EVP_EncodeBlock(text.data(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return reinterpret_cast<char*>(text.data());
}

Reply NtlmChallenge(const std::wstring& target) {
    return Challenge("NTLM " + Base64(ChallengeMessage(target)));
}

const std::string kNegotiate = "NTLM TlRMTVNTUAABAAAABwIAoAAAAAAAAAAAAAAAAAAAAAA=";

// The same example's responses, for "User" with the password "Password".
const std::string kAuthenticate =
    "NTLM " +
    Base64(
        "NTLMSSP\0\3\0\0\0"
        "\x18\0\x18\0\x54\0\0\0" // LM response
        "\x18\0\x18\0\x6c\0\0\0" // NT response
        "\x0c\0\x0c\0\x40\0\0\0" // domain
        "\x08\0\x08\0\x4c\0\0\0" // user
        "\0\0\0\0\x54\0\0\0"     // workstation
        "\0\0\0\0\x84\0\0\0"     // session key
        "\1\2\0\0"s +
        Utf16(L"DOMAINUser") +
        "\x98\xde\xf7\xb8\x7f\x88\xaa\x5d\xaf\xe2\xdf\x77\x96\x88\xa1\x72\xde\xf1\x1c\x7d\x5c\xcd\xef\x13"
        "\x67\xc4\x30\x11\xf3\x02\x98\xa2\xad\x35\xec\xe6\x4f\x16\x33\x1c\x44\xbd\xbe\xd9\x27\x84\x1f\x94");

// Site and service each play their own proxy, so that they need neither a real name nor a fixed port.
struct PassportService : InternetSettings {
    PassportService() {
        service.SetCertificate("passport.pem");
        UseProxy("http=" + site.HostAndPort() + ";https=" + service.HostAndPort());
    }

    void SignsIn(int times, const Reply& loginAnswer) {
        const Reply nexus = Ok("", "PassportURLs: DARealm=r,DALogin=" + host + "/login.srf,DAReg=x\r\n");
        std::vector<Reply> script;
        while (times-- > 0)
            script.insert(script.end(), {Tunnel(), nexus, Tunnel(), loginAnswer});
        service.Play(script);
    }

    const std::string host{std::begin(kKvPassportHost), std::end(kKvPassportHost) - 1};
    const Reply ticket =
        Ok("", "Authentication-Info: Passport1.4 da-status=success,from-PP='t=1234&p=5678'\r\n");
    CScriptedServer service;
    CScriptedServer site;
    const Reply demand =
        Redirect("http://shop.invalid/form", "WWW-Authenticate: Passport1.4 lc=1033,id=7,ct=99\r\n");
};

} // namespace

TEST_CASE("NTLM is preferred to Basic, and shakes hands on one connection") {
    CScriptedServer server;
    server.Play({Challenge("Basic realm=\"r\"", "WWW-Authenticate: NTLM\r\n"), NtlmChallenge(L"Domain"),
                 Redirect(server.Url("/next")), Ok()});
    CHECK(Fetch(server.Url()).As(L"User", L"Password").Post("body") == "ok");
    const auto requests = server.Requests();
    CHECK(requests.at(0).Header("Authorization") == "");
    CHECK(requests.at(1).Header("Authorization") == kNegotiate);
    CHECK(requests.at(2).Header("Authorization") == kAuthenticate);
    CHECK(requests.at(3).Header("Authorization") == "");
    CHECK(requests.at(3).connection == 0);
    CHECK(requests.at(3).body == "body");
}

TEST_CASE("NTLM works on the connection that a redirect led to") {
    CScriptedServer server;
    server.Play({Redirect(server.Url("/next"), "Connection: close\r\n"), Challenge("NTLM"),
                 NtlmChallenge(L"Domain"), Ok()});
    CHECK(Fetch(server.Url()).As(L"User", L"Password").Get() == "ok");
    const auto requests = server.Requests();
    REQUIRE(requests.size() == 4);
    CHECK(requests.at(1).connection != requests.at(0).connection);
    CHECK(requests.at(2).connection == requests.at(3).connection);
}

TEST_CASE("challenges that end the call") {
    const std::string says = "Server says: Unauthorized (status code 401)";
    const Reply ntlm = Challenge("NTLM");
    const std::pair<std::vector<Reply>, std::string> cases[] = {
        {{Answer("403 Forbidden")}, "error 7: Server says: Forbidden (status code 403)"},
        {{Challenge("Negotiate")}, "error 2: Auth method not supported: Negotiate, Error: " + says},
        {{Challenge("Basic realm=\"a\", NTLM")}, "error 7: " + says + "; auth: bad = after name"},
        {{Challenge("Passport1.4 id=1")}, "error 2: Incorrect Windows Live/MS Passport UserID or Password"},
        {{ntlm, ntlm}, "error 2: empty NTLM method"},
        {{ntlm, Challenge("NTLM AAAA")}, "error 2: returned Type2 is too short"},
        {{ntlm, NtlmChallenge(L"D"), ntlm}, "error 2: Incorrect NTLM Auth UserID or Password: " + says},
        {{ntlm, NtlmChallenge(std::wstring(2000, L'D'))}, "error 2: "},
    };
    CScriptedServer server;
    for (const auto& [script, outcome] : cases) {
        server.Play(script);
        CHECK(Fetch(server.Url()).As(L"User", L"Password").Get() == StartsWith{outcome});
        CHECK(server.Requests().size() == script.size());
    }
}

TEST_CASE("a stale Digest nonce is replaced, and its count starts over") {
    CScriptedServer server({Challenge("NTLM", "WWW-Authenticate: Digest realm=\"r\", nonce=\"old\"\r\n"),
                            Challenge("Digest realm=\"r\", nonce=\"new\", opaque=\"o\", stale=TRUE"), Ok()});
    CHECK(Fetch(server.Url("/a?b")).As(L"ann", L"secret").Get() == "ok");
    const std::string line = server.Requests().at(2).Header("Authorization");
    CHECK(line ==
          StartsWith{R"(Digest username="ann",realm="r",uri="/a?b",algorithm=MD5,nonce="new",cnonce=")"});
    CHECK(Holds(line, R"(",opaque="o",qop=auth,nc=00000001,response=")"));
}

TEST_CASE("no user name breaks a header") {
    const Transport transport = EachTransport();
    CScriptedServer server;
    for (const char* challenge : {"Basic realm=\"r\"", "Digest realm=\"r\", nonce=\"n\""}) {
        server.Play({Challenge(challenge)});
        CHECK(Fetch(server.Url(), transport).As(L"a\r\nX-Evil: 1", L"p").Get() == StartsWith{"error 2: "});
        CHECK_FALSE(Holds(server.Requests().back().head, "\nX-Evil"));
    }
}

TEST_CASE_FIXTURE(PassportService, "Passport trades the password for a ticket, and the site sees only that") {
    SignsIn(1, ticket);
    site.Play({demand, Ok()});
    CHECK(Fetch("http://shop.invalid/page?a").As(L"ann@x", L"p\u00e4 ,\r\n").Get() == "ok");

    const auto asked = service.Requests();
    CHECK(asked.at(0).Line() == "CONNECT " + host + ":443 HTTP/1.1");
    CHECK(asked.at(1).Line() == "GET /rdr/pprdr.asp HTTP/1.1");
    CHECK(asked.at(3).Line() == "GET /login.srf HTTP/1.1");
    CHECK(asked.at(3).tlsVersion == "TLSv1.3");
    CHECK(asked.at(3).Header("Authorization") ==
          "Passport1.4 sign-in=ann%40x,pwd=p%C3%A4%20%2C%0D%0A,OrgVerb=GET,OrgUrl=http://shop.invalid/page?a,"
          "ct=99,rver=,wp=,id=7,ru=,lc=1033");
    CHECK(site.Requests().at(1).Line() == "GET http://shop.invalid:80/page?a HTTP/1.1");
    CHECK(site.Requests().at(1).Header("Authorization") == "Passport1.4 from-PP='t=1234&p=5678'");
}

TEST_CASE_FIXTURE(PassportService, "Passport sign-ins that fail") {
    const std::pair<Reply, std::string> cases[] = {
        {ticket, "error 2: Incorrect Windows Live/MS Passport UserID or Password"},
        {Answer("500 Oops"), "error 7: Passport auth error: Server says: Oops (status code 500)"},
        {Ok("", "Authentication-Info: failed\r\n"), "error 7: Bad from-PP: failed"},
        {Ok("", "Authentication-Info: from-PP='123456789'\r\n"),
         "error 7: Passport auth bad: from-PP='123456789'"},
    };
    site.Play({demand});
    for (const auto& [loginAnswer, outcome] : cases) {
        SignsIn(2, loginAnswer);
        CHECK(Fetch("http://shop.invalid").As(L"ann", L"secret").Get() == outcome);
    }
}

TEST_CASE_FIXTURE(PassportService,
                  "a Passport service that demands a sign-in itself does not start a circle") {
    SignsIn(3, demand);
    site.Play({demand});
    CHECK(Fetch("http://shop.invalid").As(L"ann", L"secret").Get() ==
          "error 7: Passport auth error: Server requests authentication 6, but you have not provided even "
          "UserID");
    CHECK(service.Requests().size() == 4);
}

TEST_CASE_FIXTURE(PassportService, "an impostor of the Passport service hears nothing") {
    service.SetCertificate("localhost.pem");
    service.Play({Tunnel()});
    site.Play({demand});
    CHECK(Fetch("http://shop.invalid").As(L"ann", L"secret").Get() ==
          "error 2: Name in certificate 'localhost' doesn't match server name '" + host + "'");
    CHECK(service.Requests().size() == 2);
    CHECK(service.Requests().at(1).Line() == StartsWith{"CONNECT "});
}
