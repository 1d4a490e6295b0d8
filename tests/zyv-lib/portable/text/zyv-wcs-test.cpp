#include "zyv-lib/portable/text/zyv-wcs.h"

#include <doctest/doctest.h>

#include <cerrno>
#include <climits>
#include <string_view>

using namespace std::literals;

TEST_CASE("a search survives a false start and an empty argument") {
    const wchar_t* text = L"aabaabc";
    CHECK(ZyvWcsStr(text, L"abc") - text == 4);
    CHECK(ZyvWcsStr(text, L"") == text);
    CHECK(!ZyvWcsStr(text, L"abcd"));
    CHECK(!ZyvWcsPBrk(text, L""));
}

TEST_CASE("comparisons give the difference of the first differing units") {
    CHECK(ZyvWcsCmp(L"ab", L"abc") == -'c');
    CHECK(ZyvWcsNCmp(L"abX", L"abZ", 2) == 0);
    CHECK(ZyvWcsNCmp(L"abX", L"abZ", 3) == -2);
    CHECK(ZyvWcsNCmp(L"a\0X", L"a\0Z", 3) == 0);
    CHECK(ZyvWcsICmp(L"CAF\x00C9", L"caf\x00E9") == 0);
    CHECK(ZyvWcsICmp(L"A", L"_") == 'a' - '_');
}

TEST_CASE("integers are read by the contract of wcstol") {
    const struct {
        const wchar_t* text;
        int base;
        long value;
        int used, error;
    } cases[] = {
        {L"\x3000-0x1Ag", 0, -26, 6, 0},
        {L"+0178", 0, 15, 4, 0},
        {L"0xg", 16, 0, 1, 0},
        {L" -0X1f", 16, -31, 6, 0},
        {L"0x10", 10, 0, 1, 0},
        {L"Zz", 36, 1295, 2, 0},
        {L" -xyz", 0, 0, 0, 0},
        {L"-2147483648", 10, LONG_MIN, 11, 0},
        {L"-2147483649", 10, LONG_MIN, 11, ERANGE},
        {L"2147483648", 10, LONG_MAX, 10, ERANGE},
        {L"99999999999", 0, LONG_MAX, 11, ERANGE},
        {L"1", 37, 0, 0, EINVAL},
    };
    for (const auto& row : cases) {
        INFO("row ", &row - cases);
        const wchar_t* end = nullptr;
        errno = 0;
        const long value = ZyvWcsToL(row.text, &end, row.base);
        const int error = errno;
        CHECK(value == row.value);
        CHECK(end - row.text == row.used);
        CHECK(error == row.error);
    }
    CHECK(ZyvWcsToI64(L"-9223372036854775807", nullptr, 10) == -INT64_MAX);
    CHECK(ZyvWcsToI64(L"9223372036854775808", nullptr, 10) == INT64_MAX);
}

TEST_CASE("copies stay within their room") {
    wchar_t wide[] = L"....";
    ZyvCopyNarrowToWide("\xE9xyz", -1, wide, 2);
    CHECK(wide == L"\x00E9x.."sv);

    char narrow[] = "....";
    CHECK(ZyvCopyWideToNarrow(L"\x0141xyz", 4, narrow, 3) == 3);
    CHECK(narrow == "Axy."sv);
    CHECK(ZyvStrNCopyA(narrow, 3, "12345", 5) == "12"sv);
    CHECK(ZyvStrNCopyA(narrow, 3, "12345", 1) == "1"sv);
    CHECK(narrow[3] == '.');
}
