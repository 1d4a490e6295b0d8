#include "zyv-lib/portable/util/zyv-time.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

#include <cstdlib>

namespace {

std::string Narrow(const CZyvString& text) {
    return CZyvStringA(text).GetString();
}

class CTimeZone {
public:
    explicit CTimeZone(const char* zone) { Set(zone); }
    ~CTimeZone() { Set(""); }

private:
    static void Set(const char* zone) {
        _putenv_s("TZ", zone);
        _tzset();
    }
};

} // namespace

TEST_CASE("times convert to FILETIME and back within 32 unsigned bits") {
    CAssertRecorder asserts;
    const std::pair<int64_t, uint64_t> cases[] = {
        {0, 0}, {1, 116444736010000000}, {0xFFFFFFFE, 159394408940000000}};
    for (const auto& [seconds, fileTime] : cases) {
        CHECK(ZyvTimeToFileTime(CZyvTime(seconds)) == fileTime);
        CHECK(ZyvFileTimeToTime(fileTime).GetTime() == seconds);
    }
    // The last tick before 0xFFFFFFFF seconds.
    CHECK(ZyvFileTimeToTime(159394408949999999).GetTime() == 0xFFFFFFFE);
    CHECK(asserts.IsEmpty());

    CHECK(ZyvFileTimeToTime(116444735999999999).GetTime() == 0);
    CHECK(ZyvFileTimeToTime(UINT64_MAX).GetTime() == 0xFFFFFFFF);
    REQUIRE(asserts.All().size() == 2);
    CHECK_FALSE((asserts.All()[0].bFatal || asserts.All()[1].bFatal));
    // Exactly 0xFFFFFFFF seconds lies beyond the range.
    CHECK(ZyvFileTimeToTime(159394408950000000).GetTime() == 0xFFFFFFFF);
    REQUIRE(asserts.All().size() == 3);
    CHECK_FALSE(asserts.All()[2].bFatal);
}

TEST_CASE("an HTTP date is in UTC, also after 2038") {
    const CTimeZone zone("AAA-2");
    const std::pair<uint32_t, const char*> cases[] = {{0, "Thu, 01 Jan 1970 00:00:00 GMT"},
                                                      {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
                                                      {4102444799, "Thu, 31 Dec 2099 23:59:59 GMT"}};
    for (const auto& [seconds, expected] : cases) {
        CZyvString text, error;
        CHECK(ZyvFormatHttpDate(seconds, text, error));
        CHECK(Narrow(text) == expected);
    }
}

TEST_CASE("local times follow the time zone") {
    const CTimeZone zone("AAA-2");
    const CZyvTime time(946684799); // The last second of 1999 in UTC.
    CZyvString text;
    CHECK(Narrow(ZyvFormatLocalTime(text, time)) == "2000-01-01 01:59:59");
    CHECK(Narrow(ZyvFormatTime(text, time, L"%Y %H", false)) == "1999 23");
    CHECK(time.GetYear() == 2000);
    CHECK(time.GetMonth() == 1);
}

TEST_CASE("a time that cannot be formatted says so") {
    CZyvString text;
    CHECK(Narrow(ZyvFormatLocalTime(text, CZyvTime())) == "(null-time)");
    CHECK(Narrow(ZyvFormatLocalTime(text, CZyvTime(-100000))) == "(bad-null-time)");
    CHECK(Narrow(ZyvFormatLocalTime(text, CZyvTime(INT64_MAX))) == "(bad-null-time)");
    CHECK(Narrow(ZyvFormatTime(text, CZyvTime(1), CZyvString(L'x', 128), false)) == "(bad-time)");
    CHECK(CZyvTime(-100000).GetYear() == 0);

    CAssertRecorder asserts;
    CHECK(CZyvTime(1).GetLocalTm(nullptr) == nullptr);
    CHECK(asserts.Take() == "zyv-time:473");
}
