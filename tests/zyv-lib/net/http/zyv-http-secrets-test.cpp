#include "zyv-lib/net/http/zyv-http-secrets.h"

#include "zyv-lib/net/http/zyv-http-endpoint.h"

#include <doctest/doctest.h>

#include <string>

TEST_CASE("the request's log line masks every credential, ticket and cookie") {
    const struct {
        const char* lines;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"X-A: One\r\nX-B: \x01\r\n", "x-a: one|x-b: &#1;|"},
        {"Authorization: s\r\nX: 1\r\nProxy-Authorization: s\r\nAUTHORIZATION:s\r\n",
         "auth: ...|x: 1|proxy-auth: ...|auth: ...|"},
        {"Ticket: s\r\nX-Ticket: s\r\nWWW-Authenticate: s\r\n", "ticket: ...|x-ticket: ...|www-auth: ...|"},
        {"Cookie: s=1; authorization: s\r\nCookie: s\r\n", "cookie: ...|cookie: ...|"},
        {"Authorization: s\r\n\ts\r\nX: 1\r\nTicket: unended", "auth: ...|x: 1|ticket: ..."},
    };
    for (const auto& [lines, shown] : cases) {
        CZyvHttpResponse response;
        response.requestHeaders = lines;
        CHECK(ZyvHttpDescribeRequestHeaders(response).GetString() == shown);
    }
}

TEST_CASE("the answer's log line masks its secrets and leaves out the routine headers") {
    const struct {
        const char* name;
        const char* value;
        std::string shown;
    } cases[] = {
        {"server", "Apache", "server=Apache|"},
        {"date", "today", ""},
        {"ticket", "s", ""},
        {"authorization", "s", "auth=...|"},
        {"set-cookie", "s=1; s=2", "set-cookie=...|"},
        {"authentication-info", "from-PP='s'", "authentication-info=...|"},
        {"location", "http://user:s@host/a", "location=http://...@host/a|"},
        {"location", "//user:s@s@host", "location=//...@host|"},
        {"location", "http:user:s@host/a//b", "location=http:...@host/a//b|"},
        {"location", "http://host/a@b", "location=http://host/a@b|"},
    };
    for (const auto& [name, value, shown] : cases) {
        CZyvHttpResponse response;
        response.headers.SetAt(name, value);
        CHECK(ZyvHttpDescribeResponseHeaders(response).GetString() == shown);
    }
}

TEST_CASE("another site gets the caller's lines without Authorization and Cookie") {
    CHECK(ZyvHttpWithoutSiteSecrets("authorization: s\r\n s\r\nX-Cookie: 1\r\nCOOKIE:s\r\nAccept: a\r\n"
                                    "Authorization : s\r\n") == "X-Cookie: 1\r\nAccept: a\r\n");
}

namespace {

CZyvHttpEndpoint EndpointOf(const std::wstring& url) {
    CZyvUrl cracked;
    REQUIRE(cracked.Crack(url.c_str()));
    return CZyvHttpEndpoint::FromUrl(cracked);
}

} // namespace

TEST_CASE("secrets stay within a site, and never go from https to http") {
    const struct {
        std::wstring from;
        std::wstring to;
        bool bShared;
    } cases[] = {
        {L"http://a.example/", L"https://A.EXAMPLE:8443/", true},
        {L"https://www.a.example/", L"https://login.a.example/", true},
        {L"https://a.example/", L"http://a.example/", false},
        {L"http://a.example/", L"http://b.example/", false},
        {L"http://a.co.uk/", L"http://b.co.uk/", false},
        {L"http://cgi-shop.example/", L"http://wwwevil.example/", false},
        {L"http://cgi-shop.example/", L"http://www.cgi-shop.example/", true},
        {L"http://a.example./", L"http://b.example./", false},
        {L"http://a.example/", L"http://a.example;.b.example/", false},
        {L"http://127.0.0.1/", L"http://127.0.0.2/", false},
    };
    for (const auto& [from, to, bShared] : cases) {
        INFO(std::string(to.begin(), to.end()));
        CHECK(EndpointOf(from).SharesSecretsWith(EndpointOf(to)) == bShared);
    }
}

TEST_CASE("a password stays with its host and port, and may only move from http to https on theirs") {
    const struct {
        std::wstring from;
        std::wstring to;
        bool bShared;
    } cases[] = {
        {L"http://a.example:8080/one", L"HTTP://A.EXAMPLE:8080/two", true},
        {L"http://a.example/", L"https://a.example/", true},
        {L"http://a.example:8080/", L"https://a.example:8080/", true},
        {L"http://a.example:8080/", L"http://a.example:8081/", false},
        {L"http://a.example:8080/", L"https://a.example/", false},
        {L"http://a.example/", L"https://a.example:8443/", false},
        {L"https://a.example/", L"http://a.example/", false},
        {L"https://a.example:8443/", L"http://a.example:8443/", false},
        {L"https://a.example/", L"https://www.a.example/", false},
    };
    for (const auto& [from, to, bShared] : cases) {
        INFO(std::string(from.begin(), from.end()), " to ", std::string(to.begin(), to.end()));
        CHECK(EndpointOf(from).SharesCredentialsWith(EndpointOf(to)) == bShared);
    }
}
