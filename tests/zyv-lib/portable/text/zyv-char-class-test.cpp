/*
 * Checks the tables behind the character classes and case mapping. Hand-picked members and
 * neighbours are tested first, and counts over all 16-bit units then catch a change anywhere else
 * in a table.
 */
#include "zyv-lib/portable/text/zyv-char-class.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <ranges>
#include <string_view>

namespace {

// Runs the test on each value from 0 to 0xFFFF. The range is of int because its end, 0x10000, does
// not fit a 16-bit wchar_t.
template <class Test>
int CountUnits(Test test) {
    return std::ranges::count_if(std::views::iota(0, 0x10000), test);
}

} // namespace

TEST_CASE("each class holds its members and no near misses") {
    const struct {
        bool (*test)(wchar_t);
        std::wstring_view members, others;
    } cases[] = {
        {ZyvIsSpaceW, L"\t\v\r \x00A0\x2000\x200B\x3000\xFEFF", L"\b\x000E\x0085\x200C\x2028"},
        {ZyvIsDigitW, L"09\x00B0\x00B2\x0E01\x2564\xFE80\xFF10\xFF19", L"/:a\x00B1\x00BC\xFF1A"},
        {ZyvIsAlphaW, L"AZaz\x00C0\x01F5\x02A8\x0386\x249C\x4E00\x9FA5\xD7A3\xFA2D\xFFDC\xFFFD",
         L"@[_0\x00AA\x00B5\x00D7\x01F6\x02B0\x037A\x9FA6\xD800\xDFFF\xFA2E\xFFFF"},
    };
    for (const auto& row : cases) {
        CHECK(std::ranges::all_of(row.members, row.test));
        CHECK(std::ranges::none_of(row.others, row.test));
    }
    CHECK(CountUnits(ZyvIsSpaceW) == 21);
    CHECK(CountUnits(ZyvIsDigitW) == 480);
    CHECK(CountUnits([](wchar_t c) { return ZyvIsAlnumW(c) != (ZyvIsAlphaW(c) || ZyvIsDigitW(c)); }) == 0);
}

TEST_CASE("case pairs map both ways, and nothing else maps into ASCII") {
    // Both rows line up by position. The last four characters are the same in each, so they must
    // map to themselves in both directions.
    constexpr std::wstring_view kUpper =
        L"AZ\x00C0\x00DE\x0100\x0178\x0181\x0416\x2160\x24B6\xFF3A@[\x00DF\x00B5";
    constexpr std::wstring_view kLower =
        L"az\x00E0\x00FE\x0101\x00FF\x0253\x0436\x2170\x24D0\xFF5A@[\x00DF\x00B5";
    CHECK(std::ranges::equal(kUpper | std::views::transform(ZyvToLowerW), kLower));
    CHECK(std::ranges::equal(kLower | std::views::transform(ZyvToUpperW), kUpper));
    // Unicode itself maps a few characters into ASCII, such as the Kelvin sign to k. Here none may
    // do so, which keeps ASCII keywords from matching other characters.
    CHECK(CountUnits(
              [](wchar_t c) { return c > 0x7F && std::min(ZyvToLowerW(c), ZyvToUpperW(c)) <= 0x7F; }) == 0);
}
