#include "zyv-lib/net/url/zyv-site-key.h"

#include "tests/zyv-lib/net/net-outcome.h"

#include <doctest/doctest.h>

namespace {

std::string Key(const wchar_t* url, bool bSuffix = true, bool bScheme = false, bool bCapitalise = false,
                bool bProgramCase = false) {
    CZyvString key = L"stale";
    return Shown(ZyvGetSiteKey(key, url, bSuffix, bScheme, bCapitalise, bProgramCase));
}

} // namespace

TEST_CASE("a site's key is its registered name and public suffix") {
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"http://www2.shop.P.com/x", "p.com"},
        {L"http://cgi.p.org", "p.org"},
        {L"http://www.co.uk", "co.uk"},
        {L"http://a.b.co.uk", "b.co.uk"},
        {L"http://a.b.ltd.uk", "b.ltd.uk"},
        {L"http://a.b.ltd.de", "ltd.de"},
        {L"http://shop.p.com.au", "p.com.au"},
        {L"http://a.co.com", "co.com"},
        {L"http://x.p.uk.com", "p.uk.com"},
        {L"http://x.p.yuzhno-sakhalinsk.ru", "p.yuzhno-sakhalinsk.ru"},
        {L"http://x.p.zgrad.ru", "p.zgrad.ru"},
        {L"http://a.p.ma.us", "p.ma.us"},
        {L"shop.p.com", "p.com"},
        {L"http://www", "www"},
        {L"http://127.0.0.1/", "localhost"},
        {L"http://10.1.2.3/", "10.1.2.3"},
        {L"{Win32Dlg}", "{Win32Dlg}"},
        {L"about:blank", ""},
        {L"JavaScript:void(0)", ""},
        {L"http://", ""},
        {L"file:///C:/x.txt", "(file)"},
        {L"C:\\x.txt", "(file)"},
        {L"mailto:x", "(unparseable)"},
        {L"exe://\"C:\\Program Files\\Tool\\Tool.exe\" /a", "tool"},
        {L"exe://notepad /x", "notepad "},
        {L"exe://", ""},
    };
    for (const auto& [url, key] : cases)
        CHECK(Key(url) == key);
}

TEST_CASE("a key carries suffix, scheme and capitals as asked") {
    CHECK(Key(L"https://a.p.co.uk", false, true) == "p");
    CHECK(Key(L"https://a.p.co.uk", true, true, true) == "http://P.co.uk");
    CHECK(Key(L"ftps://p.com", true, true) == "ftp://p.com");
    CHECK(Key(L"C:\\x.txt", true, true) == "file://(file)");
    CHECK(Key(L"mailto:x", true, true) == "what://(unparseable)");
    CHECK(Key(L"EXE://C:\\myTool.exe", true, true, true, true) == "exe://myTool");
}

TEST_CASE("a program key tells the name from what follows its slash") {
    const std::pair<const wchar_t*, std::string> cases[] = {{L"exe://  tool/page/2", "tool|page/2"},
                                                            {L"exe://\"C:\\a\\t.1.exe/page\" x", "t.1|page"},
                                                            {L"exe://\"C:\\a b\\t.exe", "t|"},
                                                            {L"exe://  ", "none"},
                                                            {L"http://tool", "none"}};
    for (const auto& [text, expected] : cases) {
        CZyvString name;
        CZyvString rest = L"stale";
        CHECK((ZyvMakeProgramKey(text, name, &rest) ? Shown(name + L"|" + rest) : "none") == expected);
    }
}
