#include "zyv-lib/net/http/zyv-http-cookies.h"

#include "tests/support/temp-folder.h"

#include <doctest/doctest.h>

#include <map>

namespace {

using Cookies = std::map<std::string, std::string>;

Cookies Parse(const char* text) {
    CZyvCookieJar jar;
    bool bChanged = false;
    ZyvHttpParseSetCookie(text, jar, bChanged);
    Cookies cookies;
    for (const auto& [name, value] : jar)
        cookies[name.GetString()] = value.GetString();
    return cookies;
}

struct CookieFolder {
    CookieFolder() {
        std::filesystem::create_directory(root.PathOf(L"jar"));
        ZyvGetCookieFolder() = root.PathOf(L"jar").c_str();
        cookies.enabled = cookies.useFiles = true;
    }
    ~CookieFolder() { ZyvGetCookieFolder().Empty(); }

    bool Store(const char* host, const char* setCookie) {
        return cookies.Store(host, setCookie, code, error);
    }

    CTempFolder root;
    CZyvHttpCookies cookies;
    int code = 0;
    CZyvString error;
};

} // namespace

TEST_CASE("a cookie text gives its pairs, without the attributes") {
    const struct {
        std::string text;
        Cookies cookies;
    } cases[] = {
        {"", {}},
        {"a=1; PATH=/; b=2; Secure; HttpOnly", {{"a", "1"}, {"b", "2"}}},
        {"a=1; expires=Wed, 09 Jun 2021 10:18:14 GMT; a=x=y", {{"a", "x=y"}}},
        {"a=; b=", {{"a", ""}, {"b", ""}}},
        {"flag; a=1; last", {{"flag", ""}, {"a", "1"}}},
        {"a =1 ; a=\"2\"", {{"a ", "1 "}, {"a", "\"2\""}}},
        {"a=1\r\nX-Evil: 1; b=2", {{"b", "2"}}},
    };
    for (const auto& [text, cookies] : cases) {
        INFO(text);
        CHECK(Parse(text.c_str()) == cookies);
    }
}

TEST_CASE("every attribute name, in any case and with or without a value, is skipped amid cookies") {
    const char* const attributes[] = {"path",    "DOMAIN",   "Comment", "max-AGE",
                                      "Version", "httponly", "SeCuRe",  "EXPIRES"};
    for (const std::string attribute : attributes)
        for (const std::string& item : {attribute + "=v", attribute}) {
            const std::string text = "a=1; " + item + "; b=2";
            INFO(text);
            CHECK(Parse(text.c_str()) == Cookies{{"a", "1"}, {"b", "2"}});
        }
}

TEST_CASE_FIXTURE(CookieFolder, "cookies are saved under their site's name, and serve its other hosts") {
    REQUIRE(Store("www.shop.example", "a=1; path=/; b=2"));
    CHECK(root.Read(L"jar\\shop.example.txt") == "a=1; b=2");

    CZyvHttpCookies later;
    later.enabled = later.useFiles = true;
    CHECK(later.MakeLine("other.example") == "");
    CHECK(later.MakeLine("login.shop.example") == "Cookie: a=1; b=2\r\n");
}

TEST_CASE_FIXTURE(CookieFolder, "only a changed value writes the file, and a failed write is reported") {
    REQUIRE(Store("shop.example", "a=1"));
    std::filesystem::remove_all(root.PathOf(L"jar"));
    CHECK(Store("shop.example", "a=1"));
    CHECK_FALSE(Store("shop.example", "a=2"));
    CHECK(code == 5);
    CHECK(error.View().starts_with(L"writing cookie: "));
}

TEST_CASE_FIXTURE(CookieFolder, "cookies and their files stay unused unless they are asked for") {
    root.Write(L"jar\\shop.example.txt", "saved=1\r\n");
    SUBCASE("both") {
        CHECK(cookies.MakeLine("shop.example") == "Cookie: saved=1\r\n");
    }
    SUBCASE("no files") {
        cookies.useFiles = false;
        CHECK(Store("shop.example", "a=1"));
        CHECK(cookies.MakeLine("shop.example") == "Cookie: a=1\r\n");
    }
    SUBCASE("no cookies") {
        cookies.enabled = false;
        CHECK(Store("shop.example", "a=1"));
        CHECK(cookies.MakeLine("shop.example") == "");
    }
    CHECK(root.Read(L"jar\\shop.example.txt") == "saved=1\r\n");
}

TEST_CASE_FIXTURE(CookieFolder, "a host that is no DNS name has no file, inside the folder or outside") {
    std::filesystem::create_directory(root.PathOf(L"jar\\sub"));
    for (const char* host :
         {"sub\\x", "..\\x", "sub%5cx;", "%2e%2e%2fx?", "c:x", "shop.example#.evil.example"}) {
        cookies.Forget();
        CHECK(Store(host, "a=1"));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path()))
        CHECK(entry.is_directory());
}
