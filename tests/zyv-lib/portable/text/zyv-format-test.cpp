/*
 * Checks the printf-style formatter in its narrow and wide forms, along with the function that
 * counts the room a result needs. Formatted joins the three: it counts, formats in both widths
 * into buffers of that size and compares the texts. Later cases call the functions directly to see
 * what is left in a buffer after cutting or rejection. The last one runs changed formats on
 * made-up arguments and checks only the limits that must hold for any format.
 */
#include "zyv-lib/portable/text/zyv-format.h"

#include "tests/support/mutator.h"
#include "tests/support/x87-precision.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace std::literals;

namespace {

// Turns variable arguments into the va_list that the counting function takes. A negative result
// means a rejected format.
int Count(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int count = ZyvVscprintf(format, args);
    va_end(args);
    return count;
}

// Formats in both widths, into the room that counting asks for. The arguments must suit both.
template <class... Args>
std::string Formatted(std::string_view format, Args... args) {
    // The format is passed on as a bare pointer, so the view must end at a NUL. Literals do.
    const int bound = Count(format.data(), args...);
    if (bound < 0)
        return "rejected";
    std::string narrow(bound + 1, '#');
    std::wstring wide(bound + 1, '#');
    const int length = ZyvSnprintf(narrow.data(), bound + 1, format.data(), args...);
    const std::wstring wideFormat(format.begin(), format.end());
    REQUIRE(length >= 0);
    CHECK(ZyvSnwprintf(wide.data(), bound + 1, wideFormat.c_str(), args...) == length);
    // Going through c_str ends both texts at their terminators. The buffers are filled with # and
    // usually larger than the text, so whole buffers are not compared.
    CHECK(std::ranges::equal(std::string_view(narrow.c_str()), std::wstring_view(wide.c_str())));
    return narrow.substr(0, length);
}

} // namespace

TEST_CASE("a string's field follows its width, flags and precision") {
    const std::pair<const char*, const char*> cases[] = {
        {"100%%", "100%"},       {"end%", "end"},           {"%8hs|", "  abcdef|"}, {"%-8hs|", "abcdef  |"},
        {"%08hs", "00abcdef"},   {"%-08hs|", "abcdef  |"},  {"%.2hs", "ab"},        {"%10.3hs", "abc"},
        {"%10.8hs", "  abcdef"}, {"%+ #.9FLNhS", "abcdef"}, {"[%.hs]", "[]"},
    };
    // Precision limits the padded field and not just the text: %10.8hs gives two spaces and six
    // letters, 8 in all, and %10.3hs gives just abc. A minus sign overrides a zero flag.
    for (const auto& [format, expected] : cases)
        CHECK(Formatted(format, "abcdef") == expected);

    // A negative star width means left alignment, so -6 pads ab with four spaces behind it.
    CHECK(Formatted("%*hs|%.*ls", -6, "ab", 1, L"cd") == "ab    |c");
    CHECK(Formatted("%3c%-2wC|%hs%ls", 'a', 'b', nullptr, nullptr) == "  ab |(null)(null)");
}

TEST_CASE("upper-case conversions take the other width, without a code page") {
    wchar_t wide[16];
    ZyvSnwprintf(wide, 16, L"%s%S%c%C", L"\x20AC", "\xE9", 0x20AC, '\xE9');
    CHECK(wide == L"\x20AC\x00E9\x20AC\x00E9"sv);
    char narrow[16];
    // Narrowing keeps the low byte: 0x0141 becomes 0x41, which is A, and 0x0142 becomes B.
    ZyvSnprintf(narrow, 16, "%s%S%C", "\xE9", L"\x0141", 0x0142);
    // The literal is split because a hex escape takes all hex digits that follow, and would
    // swallow A and B.
    CHECK(narrow == "\xE9"
                    "AB"sv);
}

TEST_CASE("numbers take the right slots and fit the room that was counted") {
    // A 64-bit argument takes two 32-bit slots. If the formatter stepped over one only, the
    // arguments behind it would come out wrong.
    CHECK(Formatted("%I64d %llX %ld %I32u", INT64_MIN, 0xAB00000001, -1L, -1) ==
          "-9223372036854775808 AB00000001 -1 4294967295");
    // The h size keeps 16 bits, so 0x10007 prints as 7, padded to 07.
    CHECK(Formatted("%02hd %+05d %#x %-3o|%0X", 0x10007, 42, 255, 8, 0x80004005) ==
          "07 +0042 0xff 10 |80004005");
    CHECK(Formatted("%.2Lf %Ne %g %Fd", 2.5, 1e20, 0.5, 7) == "2.50 1.000000e+20 0.5 7");
    CHECK(Formatted("%p %d", reinterpret_cast<void*>(0x12AB), 5) == "000012AB 5");
    // One sign, 309 digits, the point and 6 decimals make 317 characters.
    CHECK(Formatted("%f", -DBL_MAX).size() == 317);
    CHECK(Formatted("%.100d", -1) == "-" + std::string(99, '0') + "1");
    CHECK(Formatted("%#.100x", 1) == "0x" + std::string(99, '0') + "1");
}

TEST_CASE("doubles are written alike in both widths, on threads of any x87 precision") {
    // Python's % operator wrote the expected texts from the same bits.
    const std::tuple<const char*, uint64_t, const char*> cases[] = {
        {"%.17g", 0x3FB999999999999A, "0.10000000000000001"},
        {"%.20f", 0x3FB999999999999A, "0.10000000000000000555"},
        {"%e", 0x44B52D02C7E14AF6, "1.000000e+23"},
        {"%.16e", 0x0000000000000001, "4.9406564584124654e-324"},
        {"%.15e", 0x0010000000000000, "2.225073858507201e-308"},
        {"%.0f", 0x4004000000000000, "2"},
        {"%.3g", 0x4132D68700000000, "1.23e+06"},
        {"%g", 0x3EE4F8B588E368F1, "1e-05"},
        {"%.17g", 0x3FD3333333333333, "0.29999999999999999"},
        {"%.17g", 0x7FEFFFFFFFFFFFFF, "1.7976931348623157e+308"},
        {"%.25f", 0x3FD5555555555555, "0.3333333333333333148296163"},
        {"%f", 0x4450000000000000, "1180591620717411303424.000000"},
        {"%E", 0x405EDD2F1A9FBE77, "1.234560E+02"},
        {"%G", 0x3EE9E3ABE16FC70D, "1.2345E-05"},
        {"%.17g", 0x4340000000000001, "9007199254740994"},
        {"%.17g", 0x424754EEA5D90000, "200418347954"},
        {"%f", 0x4174BEEEB0000000, "21753579.000000"},
    };
    for (const unsigned precision : kX87Precisions) {
        std::vector<std::string> texts;
        std::vector<std::wstring> wideTexts;
        unsigned precisionAfter = 0;
        unsigned widePrecisionAfter = 0;
        // The texts are only collected inside the call and compared after it, so the checks
        // themselves do not run at the changed precision.
        CHECK(RunAtX87Precision(precision, [&] {
            for (const auto& [format, bits, expected] : cases) {
                char buffer[64];
                const int length = ZyvSnprintf(buffer, 64, format, std::bit_cast<double>(bits));
                // A failure returns -1, which would turn into a huge size. As 0 it gives an empty
                // text that fails the comparison later.
                texts.emplace_back(buffer, std::max(length, 0));
            }
            // A mask of 0 makes _controlfp read the control word without changing it.
            precisionAfter = _controlfp(0, 0) & _MCW_PC;
            for (const auto& [format, bits, expected] : cases) {
                const std::wstring wideFormat(format, format + std::strlen(format));
                wchar_t buffer[64];
                const int length = ZyvSnwprintf(buffer, 64, wideFormat.c_str(), std::bit_cast<double>(bits));
                wideTexts.emplace_back(buffer, std::max(length, 0));
            }
            widePrecisionAfter = _controlfp(0, 0) & _MCW_PC;
        }));
        CAPTURE(X87PrecisionName(precision));
        // The caller's setting is left as it was.
        CHECK(precisionAfter == precision);
        CHECK(widePrecisionAfter == precision);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string expected = std::get<2>(cases[i]);
            CHECK(texts[i] == expected);
            CHECK((wideTexts[i] == std::wstring(expected.begin(), expected.end())));
        }
    }
}

TEST_CASE("counting is exact for text and an upper bound for numbers") {
    // Text is counted exactly: 2 characters and a field of 5 make 7. For numbers the result is an
    // allowance, 65 for a single digit, so it may size a buffer but not serve as the length of the
    // text.
    CHECK(Count("ab%5s", "x") == 7);
    CHECK(Count("%d", 1) == 65);
    CHECK(Count("%lld", 1LL) == 129);
    CHECK(Count("%.2f", 1.0) == 320);
    CHECK(Count("%p", nullptr) == 32);
    CHECK(Count("%70.10d", 1) == 80);
    CHECK(Count("x%99999999999s", "") == -1);
}

TEST_CASE("a bad format is rejected, with the text so far terminated") {
    // A star width works for text but is rejected for numbers, and a star precision of -1 is
    // rejected as well. The filled buffer proves that a terminator is written right behind ab.
    for (const char* format :
         {"ab%n", "ab%a", "ab%q", "ab%*d", "ab%.*f", "ab%.*s", "ab%5", "ab%.", "ab%I6d"}) {
        CAPTURE(format);
        char buffer[16] = "###############";
        CHECK(ZyvSnprintf(buffer, 16, format, -1, "x") == -1);
        CHECK(buffer == "ab"sv);
        CHECK(Count(format, -1, "x") == -1);
    }
}

TEST_CASE("text is cut to the buffer, but a number that does not fit fails") {
    wchar_t buffer[] = L"#####";
    // A negative size fails and a size of 0 succeeds with 0. Neither may touch the buffer.
    CHECK(ZyvSnwprintf(buffer, -1, L"abc") == -1);
    CHECK(ZyvSnwprintf(buffer, 0, L"abc") == 0);
    CHECK(buffer == L"#####"sv);
    // Cut text returns what was stored, 3, and not the full length of 6 as the C function snprintf
    // would.
    CHECK(ZyvSnwprintf(buffer, 4, L"abcdef") == 3);
    CHECK(buffer == L"abc"sv);
    // INT_MIN has no positive counterpart in an int, yet it has to act as a very wide left-aligned
    // field.
    CHECK(ZyvSnwprintf(buffer, 4, L"%*s", INT_MIN, L"x") == 3);
    CHECK(buffer == L"x  "sv);
    CHECK(ZyvSnwprintf(buffer, 4, L"a%d", 12) == 3);
    // a123 needs 5 places with its terminator. The number is left out as a whole, so a is all that
    // remains.
    CHECK(ZyvSnwprintf(buffer, 4, L"a%d", 123) == -1);
    CHECK(ZyvSnwprintf(buffer, 4, L"a%999999999d", 1) == -1);
    CHECK(buffer == L"a"sv);
    CHECK(buffer[4] == '#');
}

TEST_CASE("a conversion may be 1022 characters long and no more") {
    char buffer[8];
    // The percent sign, 1020 flags and the d make 1022 characters. One more flag is rejected.
    CHECK(ZyvSnprintf(buffer, 8, ("%" + std::string(1020, '-') + "d").c_str(), 5) == 1);
    CHECK(ZyvSnprintf(buffer, 8, ("%" + std::string(1021, '-') + "d").c_str(), 5) == -1);
}

TEST_CASE("mutated formats stay inside the buffer and within their count") {
    const std::string_view samples[] = {"a%-8.3s|%S%%", "%08I64x %+.5d", "%#12.4g%c %p", "%*s %.*hs %lle"};
    // Every slot serves as a text of either width, and as a number. Zeros keep "*" widths small.
    const std::vector<const void*> texts(64, L"\x4142\x4344");
    const std::vector<const void*> zeros(64);
    CMutator mutator(105);
    int accepted = 0;
    for (int run = 0; run < 20000; ++run) {
        const std::string format = mutator.Mutate(mutator.Pick(samples), "%%-+ #0*.159IlhwLcCsSdxfegpn");
        const std::wstring wideFormat(format.begin(), format.end());
        // On 32-bit Windows a va_list is a plain pointer to consecutive 4-byte slots, so an array
        // of pointers can stand in for the arguments.
        const auto args =
            reinterpret_cast<va_list>(const_cast<const void**>((run % 2 ? texts : zeros).data()));
        const int size = 1 + mutator.Below(48);
        CAPTURE(format);

        // One character more than the formatter is told about. It must still be # afterwards.
        std::string narrow(size + 1, '#');
        std::wstring wide(size + 1, '#');
        const int length = ZyvVsnprintf(narrow.data(), size, format.c_str(), args);
        const int wideLength = ZyvVsnwprintf(wide.data(), size, wideFormat.c_str(), args);
        REQUIRE((narrow[size] == '#' && wide[size] == '#'));
        REQUIRE((narrow.find('\0') != narrow.npos && wide.find(L'\0') != wide.npos));
        REQUIRE(std::max(length, wideLength) < size);

        // A counted format must also succeed when there is room. Bounds from 4096 up are skipped
        // so that the result fits the roomy buffer.
        if (const int bound = ZyvVscprintf(format.c_str(), args); bound >= 0 && bound < 4096) {
            char roomy[8192];
            const int full = ZyvVsnprintf(roomy, sizeof(roomy), format.c_str(), args);
            REQUIRE((full >= 0 && full <= bound));
            ++accepted;
        }
    }
    CHECK(accepted > 5000);
}
