#include "zyv-lib/portable/diag/zyv-tracer.h"

#include "tests/support/import-spy.h"
#include "tests/support/temp-folder.h"

#include <doctest/doctest.h>

#include <regex>

extern decltype(&GetLocalTime) g_getLocalTimeSlot asm("__imp__GetLocalTime@4");

namespace {

SYSTEMTIME g_today;

void WINAPI TellToday(SYSTEMTIME* now) {
    *now = g_today;
}

void SetToday(WORD year, WORD month, WORD day) {
    g_today.wYear = year;
    g_today.wMonth = month;
    g_today.wDay = day;
}

} // namespace

TEST_CASE("the process's log file is chosen once, and appended to in UTF-8") {
    const CTempFolder folder;
    CHECK_FALSE(ZyvTracerWrite(L"too early"));
    CHECK_FALSE(ZyvTracerOpen(folder.PathOf(std::wstring(MAX_PATH, L'x')).c_str()));
    CHECK_FALSE(ZyvTracerOpen(folder.PathOf(L"missing\\a.log").c_str()));

    REQUIRE(ZyvTracerOpen(folder.Write(L"first.log", "old").c_str()));
    CHECK(ZyvTracerOpen(folder.PathOf(L"second.log").c_str()));
    CHECK(ZyvTracerWrite(L"\u00E9\U0001F511"));

    CHECK_FALSE(folder.Has(L"second.log"));
    const std::regex expected(
        R"(old\n\n\*\*\* TRACER LOG FROM: .:\\.*\.exe \*\*\*\n=== DATE: 20\d\d/\d\d/\d\d ===\n\n)"
        "\xC3\xA9\xF0\x9F\x94\x91");
    CHECK(std::regex_match(folder.Read(L"first.log"), expected));
}

TEST_CASE("a tracer appends stamped CR LF lines to the day's file") {
    const CImportSpy clock(g_getLocalTimeSlot, &TellToday);
    SetToday(2024, 2, 29);
    const CTempFolder folder;
    CZyvTracer tracer(folder.Path().c_str(), L"net");
    tracer.Write(L"a\nb\r\n\u00E9\n", L"[\u20AC]");
    tracer.CloseFile(true);
    tracer.WriteLine("bare\n", L"");
    g_nZyvTracerLevel = kZyvTracerLevelOff;
    tracer.WriteLine("switched off\n", L"");
    g_nZyvTracerLevel = 2;
    tracer.Trace(L"n=%d\n", 3);

    SetToday(2024, 3, 1);
    tracer.WriteLine("after midnight\n", L"");

    CHECK(tracer.GetPath().View() == folder.PathOf(L"net-2024-03-01.log"));
    CHECK(folder.Read(L"net-2024-03-01.log") == "after midnight\r\n");
    const std::regex expected("\\[\\?] a\r\nb\r\n\xC3\xA9\r\nbare\r\n"
                              R"(20\d\d-\d\d-\d\d \d\d:\d\d:\d\d n=3\r\n)");
    CHECK(std::regex_match(folder.Read(L"net-2024-02-29.log"), expected));
}

TEST_CASE("a tracer that cannot open its file stays silent for good") {
    const CTempFolder folder;
    const std::wstring later = folder.PathOf(L"later");
    CZyvTracer tracer(later.c_str(), L"net");
    tracer.Trace(L"lost\n");
    std::filesystem::create_directory(later);
    tracer.Trace(L"lost too\n");
    CHECK(std::filesystem::is_empty(later));
}
