// Runs under: tests/support/web/with-servers --
// Where redirects lead, and which secrets and cookies go along.
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"
#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-http-cookies.h"

#include <wininet.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr char kAnnsBasic[] = "Basic YW5uOnNlY3JldA=="; // ann:secret

struct CookieFolder : CTempFolder {
    CookieFolder() { ZyvGetCookieFolder() = Path().c_str(); }
    ~CookieFolder() { ZyvGetCookieFolder().Empty(); }
};

// Whether the head has a line of this lower-case name, in any case.
bool HoldsLine(std::string head, const std::string& name) {
    std::ranges::transform(head, head.begin(), [](unsigned char byte) { return std::tolower(byte); });
    return Holds(head, "\r\n" + name + ":");
}

// WinINet remembers passwords and cookies for each host, so the tests that give it any use a new one.
std::string FreshAddress() {
    static int count = 0;
    return "127.0.1." + std::to_string(++count);
}

std::string FetchWithCookies(const std::string& url) {
    Fetch fetch(url);
    fetch.request.useCookies = fetch.request.useCookieFiles = true;
    return fetch.Get();
}

// Signs in at `home`, which then sends us to `away`, which asks for a password too.
void CheckNoSecretReaches(CScriptedServer& away, CScriptedServer& home, Transport transport) {
    away.Play({Challenge("Basic realm=\"r\"")});
    const Reply leave = Redirect(away.Url("/away"), "Set-Cookie: given=secret\r\n");
    Fetch fetch(home.Url(), transport);
    SUBCASE("the caller's lines") {
        fetch.response.requestHeaders =
            "authorization: Bearer secret\r\nCookie: own=secret\r\nProxy-Authorization: Basic secret\r\n";
        home.Play({leave});
    }
    SUBCASE("cookies") {
        fetch.request.useCookies = true;
        home.Play({Redirect(home.Url("/next"), "Set-Cookie: early=secret\r\n"), leave});
    }
    SUBCASE("user and password") {
        fetch.As(L"ann", L"secret");
        home.Play({Challenge("Basic realm=\"r\""), leave});
    }
    fetch.response.requestHeaders += "X-Harmless: 1\r\n";
    CHECK(fetch.Get() == StartsWith{"error 2: "});

    REQUIRE_FALSE(home.Requests().empty());
    const std::string homeHead = home.Requests().back().head;
    CHECK((Holds(homeHead, "secret") || Holds(homeHead, kAnnsBasic)));
    REQUIRE_FALSE(away.Requests().empty());
    for (const ReceivedRequest& request : away.Requests()) {
        INFO(request.head);
        CHECK(request.Header("X-Harmless") == "1");
        CHECK_FALSE(Holds(request.head, "secret"));
        CHECK_FALSE(Holds(request.head, kAnnsBasic));
    }
}

} // namespace

TEST_CASE("a redirect on the same server keeps the connection, the method and the body") {
    const Transport transport = EachTransport();
    CScriptedServer server;
    server.Play({Answer("301 Moved", "Location: " + server.Url("/one?a=b#c") + "\r\n", "ignored"),
                 Answer("307 Elsewhere", "Location: " + server.Url("") + "\r\n"),
                 Answer("302 Found", "Location: " + server.Url("/three#top") + "\r\n"), Ok()});
    CHECK(Fetch(server.Url("/start"), transport).Post("body") == "ok");
    const auto requests = server.Requests();
    REQUIRE(requests.size() == 4);
    CHECK(requests.at(1).Line() == "POST /one?a=b HTTP/1.1");
    CHECK(requests.at(2).Line() == "POST / HTTP/1.1");
    CHECK(requests.at(3).Line() == "POST /three HTTP/1.1");
    for (const ReceivedRequest& request : requests) {
        CHECK(request.body == "body");
        CHECK(request.connection == 0);
    }
}

TEST_CASE("redirects that lead nowhere") {
    const CLoopbackPort dead(false);
    CScriptedServer server;
    const std::pair<Reply, std::string> cases[] = {
        {Answer("302 Found"), "error 7: Cannot get redirect location"},
        {Redirect("/relative"), "error 7: Cannot parse redirect URL"},
        {Redirect("http://127.0.0.1:" + std::to_string(server.Port() + 65536)),
         "error 7: Cannot parse redirect URL"},
        {Redirect("http://" + dead.Text()),
         "error 3: when redirecting: [connecting " + dead.Text() + "]: Connection refused"},
        {Answer("303 See Other", "Location: " + server.Url() + "\r\n"),
         "error 7: Server says: See Other (status code 303)"},
    };
    for (const auto& [reply, outcome] : cases) {
        server.Play({reply, Ok()});
        CHECK(Fetch(server.Url()).Get() == outcome);
    }
}

TEST_CASE("over WinINet a location may be relative, and a 303 is not followed") {
    CScriptedServer server;
    const struct {
        Reply reply;
        std::string outcome;
        std::string followedWith; // the second request line; empty when there is none
    } cases[] = {
        {Redirect("/relative#top"), "ok", "POST /relative HTTP/1.1"},
        {Redirect("next?a=b#top"), "ok", "POST /dir/next?a=b HTTP/1.1"},
        {Answer("307 Elsewhere", "Location: //" + server.HostAndPort() + "/far\r\n"), "ok",
         "POST /far HTTP/1.1"},
        {Answer("303 See Other", "Location: " + server.Url("/other") + "\r\n"),
         "error 7: Server says: See Other (code 303)", ""},
    };
    for (const auto& [reply, outcome, followedWith] : cases) {
        CAPTURE(outcome);
        server.Play({reply, Ok()});
        CHECK(Fetch(server.Url("/dir/start"), Transport::kWinInet).Post("body") == outcome);
        const auto requests = server.Requests();
        REQUIRE(requests.size() == (followedWith.empty() ? 1 : 2));
        CHECK(requests.back().body == "body");
        if (!followedWith.empty())
            CHECK(requests.back().Line() == followedWith);
    }
}

TEST_CASE("a circle ends after five attempts; three redirects are logged on each server") {
    CScriptedServer one, other({Redirect(one.Url())});
    const std::string toOne = "2 Redirecting to " + one.Url() + "\n";
    const std::string toOther = "2 Redirecting to " + other.Url() + "\n";
    const struct {
        Reply first;
        std::string logged;
    } cases[] = {
        {Redirect(one.Url()), "]\n" + toOne + toOne + toOne + "3 CRsp"},
        {Redirect(other.Url()), "]\n" + toOther + toOne + toOther + toOne + toOther + "3 CRsp"},
    };
    for (const auto& [first, logged] : cases) {
        one.Play({first});
        Fetch fetch(one.Url());
        CHECK(fetch.Get() == "error 7: [redirecting]: " + TooManyAttempts());
        CHECK(one.Requests().size() + other.Requests().size() == 5);
        INFO(fetch.callback.log);
        CHECK(fetch.callback.Logged(logged));
        other.Play({Redirect(one.Url())});

        for (const wchar_t* user : {L"", L"ann"}) {
            one.Play({first});
            CHECK(Fetch(one.Url(), Transport::kWinInet).As(user, L"").Get() ==
                  "error 7: Redirecting (code 302)" + TooManyAttempts());
            CHECK(one.Requests().size() + other.Requests().size() == 5);
            other.Play({Redirect(one.Url())});
        }
    }
}

TEST_CASE("no location breaks the request line") {
    const Transport transport = EachTransport();
    CScriptedServer server;
    for (const wchar_t* user : {L"", L"ann"}) {
        server.Play({Redirect(server.Url("/a b%0D%0AX-Evil:%201")), Ok()});
        CHECK(Fetch(server.Url(), transport).As(user, L"").Get() == "ok");
        CHECK(server.Requests().back().Line() == "GET /a%20b%0D%0AX-Evil:%201 HTTP/1.1");
    }
}

TEST_CASE("a redirect to another site carries no secret") {
    CScriptedServer home({}, FreshAddress()), away({}, FreshAddress());
    SUBCASE("over sockets") {
        CheckNoSecretReaches(away, home, Transport::kSockets);
    }
    SUBCASE("over WinINet") {
        CheckNoSecretReaches(away, home, Transport::kWinInet);
    }
}

TEST_CASE_FIXTURE(TrustedByWinInet, "a redirect from https to http carries no secret") {
    const CookieFolder folder;
    CScriptedServer home({}, "localhost"), away({}, "localhost");
    home.SetCertificate("localhost.pem");
    home.UseTls();
    SUBCASE("over sockets") {
        CheckNoSecretReaches(away, home, Transport::kSockets);
    }
    SUBCASE("over WinINet") {
        CheckNoSecretReaches(away, home, Transport::kWinInet);
    }
    SUBCASE("not from the site's cookie file either") {
        away.Play({Ok()});
        home.Play({Redirect(away.Url(), "Set-Cookie: given=secret\r\n")});
        CHECK(FetchWithCookies(home.Url()) == "ok");
        CHECK(folder.Read(L"localhost.txt") == "given=secret");
        CHECK(away.Requests().at(0).Header("Cookie") == "");
    }
}

TEST_CASE("within a site the cookies go along, and the password stays with its host and port") {
    const Transport transport = EachTransport();
    const std::string address = FreshAddress();
    CScriptedServer first({}, address), next({}, address);
    const std::string cookie = "Set-Cookie: a=1; Path=/\r\n";
    const Reply challenge = Challenge("Basic realm=\"r\"");
    const struct {
        CScriptedServer& target;
        std::vector<Reply> firstsReplies;
        std::string outcome;
    } cases[] = {
        {first, {Redirect(first.Url("/next"), cookie), challenge, Ok()}, "ok"},
        {next, {Redirect(next.Url("/next"), cookie)}, "error 2"},
        // Also when the password was used before the redirect, and WinINet keeps it for the host.
        {next, {challenge, Redirect(next.Url("/next"), cookie)}, "error 2"},
    };
    for (const auto& [target, firstsReplies, outcome] : cases) {
        CAPTURE(outcome);
        next.Play({challenge});
        first.Play(firstsReplies);
        Fetch fetch(first.Url(), transport);
        fetch.request.useCookies = true;
        CHECK(fetch.As(L"ann", L"secret").Get().substr(0, outcome.size()) == outcome);
        const auto requests = target.Requests();
        REQUIRE_FALSE(requests.empty());
        CHECK(requests.back().Line() == "GET /next HTTP/1.1");
        CHECK(requests.back().Header("Cookie") == "a=1");
        const bool bSameServer = &target == &first;
        CHECK((requests.back().Header("Authorization") == kAnnsBasic) == bSameServer);
        // No line of any user name or password, not even an empty one, whoever answers the challenge.
        for (const ReceivedRequest& request : next.Requests()) {
            INFO(request.head);
            CHECK_FALSE(Holds(request.head, kAnnsBasic));
            CHECK_FALSE(HoldsLine(request.head, "authorization"));
        }
    }
}

TEST_CASE("after an exchange that was redirected away, the next one gives the password to its server again") {
    const Transport transport = EachTransport();
    const std::string address = FreshAddress();
    CScriptedServer home({}, address), otherPort({Ok("away")}, address);
    home.Play({Redirect(otherPort.Url("/next")), Challenge("Basic realm=\"r\""), Ok("home")});
    CZyvHttpRequest request;
    request.host = address.c_str();
    request.port = home.Port();
    request.useWinInet = transport == Transport::kWinInet;
    request.userName = L"ann";
    request.password = L"secret";
    CZyvHttpConnection connection;
    int code = 0;
    CZyvString error;
    REQUIRE(connection.Open(request, nullptr, code, error));
    for (const char* body : {"away", "home"}) {
        CZyvHttpResponse response;
        CHECK(response.Run(connection, "GET", "/", code, error));
        CHECK(response.body.memoryText == body);
    }
    CHECK(home.Requests().back().Header("Authorization") == kAnnsBasic);
    CHECK(otherPort.Requests().at(0).Header("Authorization") == "");
}

TEST_CASE("after a redirect to another server, WinINet holds no user name or password of the first") {
    const std::string address = FreshAddress();
    CScriptedServer home({}, address), otherPort({Ok()}, address), otherSite({Ok()}, FreshAddress());
    // Wine answers for a request handle only, which takes them from its connect handle.
    const auto textOption = [](HINTERNET connectHandle, DWORD option) -> std::string {
        CZyvWinInetHandle request;
        request.Attach(
            HttpOpenRequestW(connectHandle, L"GET", L"/", nullptr, nullptr, nullptr, INTERNET_FLAG_NO_UI, 0));
        wchar_t text[64] = {};
        DWORD size = sizeof text;
        if (!InternetQueryOptionW(request.Get(), option, text, &size))
            return "(error " + std::to_string(GetLastError()) + ")";
        return std::string(CZyvStringA(CZyvString(text)).View());
    };
    for (CScriptedServer* away : {&otherSite, &otherPort}) {
        CAPTURE(away->HostAndPort());
        home.Play({Redirect(away->Url())});
        CZyvHttpRequest request;
        request.host = address.c_str();
        request.port = home.Port();
        request.useWinInet = true;
        request.userName = L"ann";
        request.password = L"secret";
        CZyvHttpConnection connection;
        CZyvHttpResponse response;
        int code = 0;
        CZyvString error;
        REQUIRE(connection.Open(request, nullptr, code, error));
        CHECK(textOption(connection.winInet.GetConnectHandle(), INTERNET_OPTION_USERNAME) == "ann");
        CHECK(textOption(connection.winInet.GetConnectHandle(), INTERNET_OPTION_PASSWORD) == "secret");

        REQUIRE(response.Run(connection, "GET", "/", code, error));
        REQUIRE(away->Requests().size() == 1);
        CHECK(textOption(connection.winInet.GetConnectHandle(), INTERNET_OPTION_USERNAME) == "");
        CHECK(textOption(connection.winInet.GetConnectHandle(), INTERNET_OPTION_PASSWORD) == "");
    }
}

TEST_CASE("WinINet sends no empty user name and password") {
    CScriptedServer server({Challenge("Basic realm=\"r\"")}, FreshAddress());
    CHECK(Fetch(server.Url(), Transport::kWinInet).Get() == "error 2: Server says: Unauthorized (code 401)");
    REQUIRE(server.Requests().size() == 2);
    for (const ReceivedRequest& request : server.Requests())
        CHECK(request.Header("Authorization") == "");
}

TEST_CASE("a user name with an empty password is sent as it is") {
    const Transport transport = EachTransport();
    CScriptedServer server({Challenge("Basic realm=\"r\""), Ok()}, FreshAddress());
    CHECK(Fetch(server.Url(), transport).As(L"ann", L"").Get() == "ok");
    CHECK(server.Requests().back().Header("Authorization") == "Basic YW5uOg=="); // ann:
}

TEST_CASE("a redirect leads to http or https only") {
    const Transport transport = EachTransport();
    const std::string refused = transport == Transport::kSockets ? "error 7: Cannot parse redirect URL"
                                                                 : "error 7: Cannot get redirect location: ";
    CScriptedServer server;
    for (const std::string scheme : {"ftp", "gopher", "socks", "x-other"}) {
        server.Play({Redirect(scheme + "://" + server.HostAndPort() + "/ok"), Ok()});
        CHECK(Fetch(server.Url(), transport).Get() == refused);
        CHECK(server.Requests().size() == 1);
    }
}

TEST_CASE("cookies are off unless asked for") {
    CScriptedServer server({}, FreshAddress());
    server.Play({Redirect(server.Url("/next"), "Set-Cookie: a=1\r\n"), Ok()});
    CHECK(Fetch(server.Url(), EachTransport()).Get() == "ok");
    CHECK(server.Requests().at(1).Header("Cookie") == "");
}

TEST_CASE_FIXTURE(CookieFolder, "each site has its own cookie file") {
    CScriptedServer other({Ok("ok", "Set-Cookie: theirs=3\r\n")}, "127.0.0.2");
    CScriptedServer home({Ok("ok", "Set-Cookie: mine=1; secure\r\n"), Redirect(other.Url())});
    Write(L"127.0.0.2.txt", "theirs=2");
    CHECK(FetchWithCookies(home.Url()) == "ok");
    CHECK(FetchWithCookies(home.Url()) == "ok");
    CHECK(home.Requests().at(1).Header("Cookie") == "mine=1");
    CHECK(other.Requests().at(0).Header("Cookie") == "theirs=2");
    CHECK(Read(L"localhost.txt") == "mine=1");
    CHECK(Read(L"127.0.0.2.txt") == "theirs=3");

    ZyvGetCookieFolder() = PathOf(L"localhost.txt").c_str();
    CHECK(FetchWithCookies(other.Url()) == StartsWith{"error 5: writing cookie: "});
}

TEST_CASE_FIXTURE(CookieFolder, "a site that is named like a device has no cookie file") {
    CZyvHttpCookies cookies;
    cookies.enabled = cookies.useFiles = true;
    // Below a file nothing can be written, so only a host without a cookie file succeeds.
    ZyvGetCookieFolder() = Write(L"no-folder", "").c_str();
    const std::pair<const char*, bool> cases[] = {
        {"www.aux.example", false}, {"COM1.example", false}, {"nul", false}, {"com10.example", true}};
    for (const auto& [host, bHasFile] : cases) {
        int code = 0;
        CZyvString error;
        cookies.Forget();
        CHECK_MESSAGE(cookies.Store(host, "a=1", code, error) == !bHasFile, std::string(host));
    }
}
