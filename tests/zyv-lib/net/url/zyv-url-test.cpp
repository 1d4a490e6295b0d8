#include "zyv-lib/net/url/zyv-url.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/mutator.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/url/zyv-site-key.h"
#include "zyv-lib/net/url/zyv-url-escape.h"
#include "zyv-lib/net/url/zyv-url-info.h"

#include <doctest/doctest.h>

using namespace std::literals;

namespace {

std::string Joined(std::initializer_list<const wchar_t*> fields) {
    std::string text;
    for (const wchar_t* field : fields)
        text += Shown(field) + "|";
    return text;
}

std::string Cracked(const std::wstring& text) {
    CZyvUrl url;
    url.Crack(L"https://old:old@old:1/old?old");
    if (!url.Crack(text.c_str()))
        return *url.GetHostName() || url.GetPort() || url.GetScheme() != kZyvSchemeUnknown ? "not reset"
                                                                                           : "fails";
    return Joined({url.GetSchemeName(), url.GetUserName(), url.GetPassword(), url.GetHostName(),
                   std::to_wstring(url.GetPort()).c_str(), url.GetUrlPath(), url.GetExtraInfo()});
}

std::string ParsedHost(const wchar_t* text) {
    CZyvUrlInfo info;
    bool bIpLiteral = false;
    if (!info.ParseHost(text, bIpLiteral))
        return "fails";
    return Joined({info.schemeText, info.userName, info.password, info.host,
                   std::to_wstring(info.port).c_str(), info.path, info.parameters, info.query,
                   info.fragment}) +
           (bIpLiteral ? "ip" : "");
}

} // namespace

TEST_CASE("a URL is split into its fields, or refused") {
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"http://host:8080/a/b?x=1#f", "http|||host|8080|/a/b|?x=1#f|"},
        {L"http://me:p:w#?@host:8080/a@b", "http|me|p:w#?|host|8080|/a@b||"},
        {L"HTTPS://me@Host", "HTTPS|me||Host|443|||"},
        {L"ftp://host/", "ftp|||host|21|/||"},
        {L"http://host?x", "http|||host|80||?x|"},
        {L"http://host:81?x", "http|||host|81||?x|"},
        {L"http://host#f", "http|||host|80||#f|"},
        {L"http:/only/path", "http||||80|/only/path||"},
        {L"odd://host/", "odd|||host|0|/||"},
        {L"mailto:me@host:25", "mailto|me||host|0|||"},
        {L"file:///C:/dir/f.txt?1", "file||||0|/C:/dir/f.txt?1||"},
        {L"http://host:abc/", "http|||host|0|/||"},
        {L"http://host:65535/", "http|||host|65535|/||"},
    };
    for (const auto& [url, fields] : cases)
        CHECK(Cracked(url) == fields);

    for (const wchar_t* url :
         {L"", L"page.html", L"/a:b", L"?a:b", L"mailto://x", L"http://:pw@host", L"http://a@b@host",
          L"http://a:b@c:d@host", L"http://host:-1/", L"http://host:65536/", L"http://host:4294967376/",
          L"http://ho st/", L"http://host\r\nX/"})
        CHECK_MESSAGE(Cracked(url) == "fails", Shown(url));
}

TEST_CASE("each field of a URL takes its limit and not one character more") {
    const struct {
        std::wstring before;
        size_t limit;
        std::wstring after;
    } cases[] = {{L"", 32, L"://h"},         {L"http://", 256, L"/"},   {L"http://", 128, L"@h"},
                 {L"http://u:", 128, L"@h"}, {L"http://h/", 2047, L""}, {L"http://h/?", 2047, L""}};
    for (const auto& [before, limit, after] : cases) {
        CHECK(Cracked(before + std::wstring(limit, L'x') + after).find(std::string(limit, 'x')) !=
              std::string::npos);
        CHECK(Cracked(before + std::wstring(limit + 1, L'x') + after) == "fails");
    }
}

TEST_CASE("each known scheme brings its port and the size of its name") {
    const struct {
        const wchar_t* name;
        unsigned nameSize;
        uint16_t port;
    } rows[] = {{L"ftp", 7, 21}, {L"gopher", 13, 70}, {L"http", 9, 80},   {L"https", 11, 443},
                {L"file", 9, 0}, {L"news", 9, 0},     {L"mailto", 13, 0}, {L"socks", 11, 1080}};
    for (unsigned index = 0; index < std::size(rows); ++index) {
        const auto& [name, nameSize, port] = rows[index];
        CAPTURE(index);
        CZyvUrl url;
        REQUIRE(url.SetSchemeByIndex(index));
        CHECK(url.GetScheme() == static_cast<int>(index));
        CHECK(Shown(url.GetSchemeName()) == Shown(name));
        CHECK(url.GetSchemeNameLength() == nameSize);
        CHECK(url.GetPort() == port);
        CHECK(ZyvUrlDefaultPort(index) == port);
    }
    CHECK_FALSE(CZyvUrl().SetSchemeByIndex(8));
    CHECK(ZyvUrlDefaultPort(-1) == 0);
    CHECK(ZyvUrlDefaultPort(8) == 0);

    CZyvUrl url;
    REQUIRE(url.SetSchemeName(L"SoCkS"));
    CHECK(Shown(url.GetSchemeName()) == "SoCkS");
    CHECK((url.GetScheme() == kZyvSchemeSocks && url.GetSchemeNameLength() == 11 && url.GetPort() == 1080));
    REQUIRE(url.SetSchemeName(L"odd"));
    CHECK((url.GetScheme() == kZyvSchemeUnknown && url.GetSchemeNameLength() == 3 && url.GetPort() == 0));
}

TEST_CASE("a field that is refused keeps what it held") {
    CZyvUrl url;
    REQUIRE(url.Crack(L"http://me@host/path?q#f"));
    CHECK(Shown(url.GetPathAndExtra()) == "/path?q#f");
    CHECK_FALSE(url.SetHostName(std::wstring(257, L'h').c_str()));
    CHECK(Shown(url.GetHostName()) == "host");

    CZyvUrl anonymous;
    CHECK_FALSE(anonymous.SetPassword(L"secret"));
    CHECK(anonymous.SetPassword(L""));
    CHECK(url.SetPassword(L"secret"));
    CHECK(Shown(url.GetPassword()) == "secret");
}

TEST_CASE("a request target cannot break its line, and leaves the fragment behind") {
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"http://h", "/"},
        {L"http://h?q#f", "/?q"},
        {L"http://h/a%20b?c=%26&d#f?g", "/a%20b?c=%26&d"},
        {L"http://h/a b\r\nX: y", "/a%20b%0D%0AX:%20y"},
        {L"http://h/\u010D\u010A", "/%C4%8D%C4%8A"}, // their low bytes are CR and LF
    };
    for (const auto& [text, target] : cases) {
        CZyvUrl url;
        REQUIRE(url.Crack(text));
        CHECK(url.GetRequestTarget().GetString() == target);
    }
}

TEST_CASE("a null text is reported and refused") {
    CAssertRecorder asserts;
    CZyvUrl url;
    CHECK_FALSE(url.SetPassword(nullptr));
    CHECK_FALSE(url.SetSchemeName(nullptr));
    CHECK_FALSE(url.Crack(nullptr));
    CHECK(asserts.Take() == "zyv-url:396, zyv-url:614, zyv-url:670");
}

TEST_CASE("escaping spares only the harmless characters, and says how much room it needs") {
    CHECK(ZyvUrlEscapeString("a &%,+;=@[`{\xFF").GetString() == "a%20%26%25%2C%2B%3B%3D%40%5B%60%7B%FF"s);
    CHECK(ZyvUrlEscapeString("~!'()*-./:_09AZaz").GetString() == "~!'()*-./:_09AZaz"s);
    CHECK(ZyvUrlEscapeString("").IsEmpty());
    CHECK(ZyvUrlEscapeUtf8(L"\u00E9\u20AC", true).GetString() == "%C3%A9%E2%82%AC"s);
    CHECK(ZyvUrlEscapeUtf8(L"\u00E9\u20AC", false).GetString() == "%E9%3F"s);

    char buffer[] = "######";
    int length = 0;
    CHECK_FALSE(ZyvUrlEscapeA("a ", buffer, length, 4));
    CHECK(length == 4);
    CHECK(std::string_view(buffer, 6) == "a\0####"sv);
    CHECK(ZyvUrlEscapeA("a ", buffer, length, 5));
    CHECK(buffer == "a%20"s);
}

TEST_CASE("unescaping makes the best of broken escapes, but not of broken UTF-8") {
    const std::pair<const char*, std::string> cases[] = {
        {"%41%4", "A\4"}, {"%%41", "%A"}, {"%zz", "zz"}, {"100%", "100"}, {"%4g%6a1", "\4gj1"}};
    for (const auto& [text, plain] : cases)
        CHECK(ZyvUrlUnescapeA(text).GetString() == plain);
    CHECK(Shown(ZyvUrlUnescapeUtf8("%C3%A9")) == "\xC3\xA9");
    CHECK(ZyvUrlUnescapeUtf8("a%E9b").IsEmpty());
    CHECK(Shown(ZyvUrlPercentDecode(L"%E9\u20AC")) == "\xC3\xA9\xE2\x82\xAC");
}

TEST_CASE("the lenient parser finds the host of what people type") {
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"HTTP://Shop.Example.COM:0/x", "HTTP|||shop.example.com|80|x||||"},
        {L"https://u:p:q@h:81x/%41;%42?%43#%44", "https|u|p:q|h|81|A|%42|%43|%44|"},
        {L"ftp://h/%41", "ftp|||h|-1|%41||||"},
        {L"http://127.0.0.1/", "http|||localhost|80|||||ip"},
        {L"example.com/%41", "||||80|example.com/A||||"},
        {L"C:\\x.txt", "file||||-1|C:\\x.txt||||"},
        {L"http://host:/", "fails"},
        {L"http://host:65536/", "fails"},
        {L"mailto:x", "fails"},
        {L"About:Blank", "fails"},
    };
    for (const auto& [url, fields] : cases)
        CHECK(ParsedHost(url) == fields);
}

TEST_CASE("address literals are told by their form") {
    for (const wchar_t* host :
         {L"10.1", L"[::1]", L"fe80::1:2:3:4", L"::ffff:1.2.3.4", L"1.2.3.4:5", L"cafe", L"1:2:3:4:5:6:7:8"})
        CHECK_MESSAGE(ZyvIsIpLiteral(host), Shown(host));
    for (const wchar_t* host :
         {L"", L"a", L"1.2.3.4.5", L"1.2.3.4:5:6", L"[::1", L"1:2:3:4:5:6:7:8:9", L"[::g]", L"cafe.de"})
        CHECK_MESSAGE(!ZyvIsIpLiteral(host), Shown(host));
}

TEST_CASE("no mutated URL upsets a parser or yields something unfit for a request line") {
    constexpr std::wstring_view kSamples[] = {L"http://user:pass@www.a.co.uk:8080/p%41th;x?q=1#f",
                                              L"file:///C:/dir/f.txt", L"https://[::1.2.3.4]/",
                                              L"exe://\"C:\\a b\\t.exe\" /x"};
    const auto isPrintable = [](char byte) { return byte > ' ' && byte <= '~' && byte != '#'; };
    CAssertRecorder asserts;
    CMutator mutator(1);
    int crackedCount = 0;
    for (int round = 0; round < 5000; ++round) {
        const std::wstring text = mutator.Mutate(mutator.Pick(kSamples), L":/@?#;%.[]\\\" \r\n09af");
        CZyvString key;
        ZyvGetSiteKey(key, CZyvString(text), true, true, true, round % 2 == 0);
        ZyvUrlUnescapeUtf8(CZyvStringA(text.c_str()));
        CZyvUrl url;
        if (!url.Crack(text.c_str()) || url.GetScheme() == kZyvSchemeFile)
            continue;
        ++crackedCount;
        CHECK(std::ranges::all_of(url.GetRequestTarget().View(), isPrintable));
        CHECK(CZyvStringA(url.GetHostName()).FindOneOf(" \r\n") == -1);
    }
    CHECK(crackedCount > 1000);
    CHECK(asserts.Take() == "");
}
