#include "zyv-lib/portable/diag/zyv-log-ring.h"

#include "stand-ins/common/thread.h"
#include "zyv-lib/portable/diag/zyv-trace.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <sstream>

namespace {

std::wstring ReadRing() {
    std::wstring text(kZyvLogRingSize, 0);
    text.resize(ZyvGetLogRing(text.data(), kZyvLogRingSize));
    return text;
}

} // namespace

TEST_CASE("the ring gives back the short form of its messages") {
    const size_t before = ReadRing().size();
    ZyvLogMessage(L"A %d %s %S\n", L"long form %d %s %S\n", 5, L"wide", "narrow");
    CHECK(ReadRing().ends_with(L": A 5 wide narrow\n"));
    CHECK(ReadRing().size() < before + 64);
    ZyvLogMessage(L"%*d", L"", 1, 2);
    CHECK(ReadRing().ends_with(L": !!!badfmt2\n"));
    // A conversion text of more than 1022 characters is refused in any room.
    ZyvLogMessage((L"%" + std::wstring(1100, L'-') + L"d").c_str(), L"", 3);
    CHECK(ReadRing().ends_with(L": !!!badfmt2\n"));
}

TEST_CASE("the ring is never read beyond the size given") {
    ZyvLogMessage(L"0123456789", L"");
    wchar_t buffer[] = L"######";
    CHECK(ZyvGetLogRing(buffer, 0) == 0);
    CHECK(buffer[0] == L'#');
    CHECK(ZyvGetLogRing(buffer, 4) == 4);
    CHECK((std::wstring(buffer) == L"6789##"));
}

TEST_CASE("a full ring holds the newest lines in order, whole also when threads write at once") {
    constexpr int kLines = 1000;
    const auto write = [](int writer) {
        for (int i = 1; i <= kLines; ++i)
            ZyvLogMessage(L"%d %d\n", L"", writer, i);
    };
    {
        const standin::CThread other([&] { write(0); });
        write(1);
    }
    std::wistringstream text(ReadRing());
    CHECK(text.view().size() == kZyvLogRingSize);
    text.ignore(kZyvLogRingSize, L'\n');

    int last[2] = {};
    std::wstring stamp, thread;
    for (unsigned writer; text >> stamp >> thread >> writer;) {
        REQUIRE(writer < 2);
        const int previous = last[writer];
        text >> last[writer];
        REQUIRE((previous == 0 || last[writer] == previous + 1));
    }
    CHECK(text.eof());
    CHECK(std::max(last[0], last[1]) == kLines);
}

TEST_CASE("a message that fills the ring's line is cut and marked") {
    wchar_t prefix[64];
    const int room = kZyvLogRingSize - ZyvTraceLinePrefix(prefix, 64);
    ZyvLogMessage(L"%s", L"", std::wstring(room - 2, L'a').c_str());
    CHECK(ReadRing().ends_with(L"aaa"));
    ZyvLogMessage(L"%s", L"", std::wstring(room, L'b').c_str());
    CHECK(ReadRing().ends_with(L": " + std::wstring(room - 2, L'b') + L"\n|"));
    // The formatter refuses a number that does not fit; the text before it stays.
    for (const int length : {room - 3, room - 1}) {
        ZyvLogMessage(L"%s%d", L"", std::wstring(length, L'c').c_str(), 12345);
        CHECK(ReadRing().ends_with(L": " + std::wstring(std::min(length, room - 2), L'c') + L"\n|"));
    }
}

TEST_CASE("a message counted to the room's length, or one unit more or less, is cut, not a bad format") {
    // A number's field is counted at its width at least; here the count is exact. Where it reaches the room
    // the number does not fit, and the formatter refuses it: the text before it stays.
    wchar_t prefix[64];
    const int room = kZyvLogRingSize - ZyvTraceLinePrefix(prefix, 64);
    for (const int count : {room - 1, room, room + 1}) {
        CAPTURE(count - room);
        const std::wstring text(count - 65, L'd');
        ZyvLogMessage(L"%s%65d", L"", text.c_str(), 7);
        const std::wstring kept =
            count < room ? (text + std::wstring(64, L' ') + L'7').substr(0, room - 2) : text;
        CHECK(ReadRing().ends_with(L": " + kept + L"\n|"));
    }
}

TEST_CASE("scrambling changes every byte") {
    for (int value = 0; value < 256; ++value) {
        uint8_t byte = value;
        ZyvScrambleLogRing(&byte, 1);
        REQUIRE(byte != value);
    }
}
