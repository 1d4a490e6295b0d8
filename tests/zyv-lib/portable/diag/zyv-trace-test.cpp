#include "zyv-lib/portable/diag/zyv-trace.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <regex>
#include <sstream>

namespace {

std::wstring Build(CZyvTraceLineBuilder& builder, const wchar_t* format, ...) {
    CZyvTraceLineBuilder::Buffer line;
    va_list args;
    va_start(args, format);
    const size_t length = builder.Build(line, format, args);
    va_end(args);
    REQUIRE(length == wcslen(line));
    return line;
}

std::wstring ThreadTag() {
    return (std::wostringstream() << L"t=" << std::hex << GetCurrentThreadId() << L": ").str();
}

} // namespace

TEST_CASE("the line prefix has the chosen stamp and the thread, and is cut to fit") {
    wchar_t prefix[64] = L"#";
    CHECK(ZyvTraceLinePrefix(prefix, 0) == 0);
    CHECK(prefix[0] == L'#');

    ZyvTraceLinePrefix(prefix, 64);
    CHECK(std::regex_match(prefix, std::wregex(LR"(20\d{6}-\d{6}: )" + ThreadTag())));

    g_dwZyvTraceFlags = kZyvTraceShortStamp;
    ZyvTraceLinePrefix(prefix, 64);
    CHECK(std::regex_match(prefix, std::wregex(LR"(\d{6}\.\d{3} )" + ThreadTag())));
    CHECK(ZyvTraceLinePrefix(prefix, 6) == 5);
    CHECK(std::regex_match(prefix, std::wregex(LR"(\d{5})")));
    g_dwZyvTraceFlags = 0;
}

TEST_CASE("only the start of a trace line gets the prefix") {
    CZyvTraceLineBuilder builder;
    CHECK(Build(builder, L"a=%d", 1).ends_with(ThreadTag() + L"a=1"));
    CHECK((Build(builder, L", %S\n", "b") == L", b\n"));
    CHECK(Build(builder, L"c").ends_with(ThreadTag() + L"c"));
}

TEST_CASE("a bad format or an overlong message is marked and ends the trace line") {
    CZyvTraceLineBuilder builder;
    CHECK(Build(builder, L"x%*d", 1, 2).ends_with(ThreadTag() + L"!!!badfmt:x%*d\n"));

    const std::wstring line = Build(builder, L"%s", std::wstring(40000, L'y').c_str());
    CHECK(line.size() == 32001);
    CHECK(line.find(ThreadTag() + L"yy") != line.npos);
    CHECK(line.ends_with(L"yy\n|"));
    CHECK(Build(builder, L"z").ends_with(ThreadTag() + L"z"));

    // The formatter refuses a number that does not fit; the text before it stays.
    CHECK(Build(builder, L"\n").size() == 1);
    wchar_t prefix[64];
    const int room = CZyvTraceLineBuilder::kMaxLength - ZyvTraceLinePrefix(prefix, 64);
    const std::wstring text(room - 3, L'w');
    const std::wstring cut = Build(builder, L"%s%d", text.c_str(), 12345);
    CHECK(cut.size() == CZyvTraceLineBuilder::kMaxLength - 1);
    CHECK(cut.ends_with(ThreadTag() + text + L"\n|"));
    CHECK(Build(builder, L"z").ends_with(ThreadTag() + L"z"));
}

TEST_CASE("a message counted to the room's length, or one unit more or less, is cut, not a bad format") {
    // A number's field is counted at its width at least; here the count is exact. Where it reaches the room
    // the number does not fit, and the formatter refuses it: the text before it stays.
    CZyvTraceLineBuilder builder;
    wchar_t prefix[64];
    const int room = CZyvTraceLineBuilder::kMaxLength - ZyvTraceLinePrefix(prefix, 64);
    for (const int count : {room - 1, room, room + 1}) {
        CAPTURE(count - room);
        const std::wstring text(count - 65, L'd');
        const std::wstring line = Build(builder, L"%s%65d", text.c_str(), 7);
        const std::wstring kept =
            count < room ? (text + std::wstring(64, L' ') + L'7').substr(0, room - 1) : text;
        CHECK(line.ends_with(ThreadTag() + kept + L"\n|"));
    }
}
