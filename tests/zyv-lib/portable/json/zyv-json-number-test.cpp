/*
 * Checks that a number's text becomes the nearest double, bit for bit, whatever x87 precision or
 * SSE rounding the thread has set. Read sends the text through the JSON reader and brings back
 * plain integers. The results are held against fixed bits, or against ZyvNearestDoubleBits, which
 * takes a string of digits and a power of ten. Under changed settings the numbers are only read
 * and collected; the comparing is done afterwards, pairing results and table rows by their index.
 */
#include "zyv-lib/portable/json/zyv-json-reader.h"

#include "tests/support/x87-precision.h"
#include "tests/zyv-lib/portable/json/json-text.h"
#include "zyv-lib/portable/json/zyv-nearest-double.h"

#include <xmmintrin.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::wstring Repeated(wchar_t unit, int count) {
    // Parentheses choose the constructor that fills; braces would be taken as a list of
    // characters.
    return std::wstring(count, unit);
}

struct ReadNumber {
    bool bParsed = false;
    // Bits instead of a double, so that -0.0 differs from 0.0 and a difference in the last place
    // shows.
    uint64_t bits = 0;
    int asInteger = 0;
};

// What the reader makes of the number, as the element of an array and as the member "n" of an object.
ReadNumber Read(const std::wstring& text) {
    ReadNumber result;
    CZyvJsonValuePtr array;
    CZyvJsonValuePtr object;
    CZyvString error;
    double value = 0;
    // The chain stops at the first step that fails, which leaves bParsed false and the later
    // values at 0. The bits come from the array element, the integer from the object's member.
    result.bParsed = ZyvJsonParse(CZyvString(L"[" + text + L"]"), array, error) && array->GetItem(0) &&
                     array->GetItem(0)->GetDouble(value) &&
                     ZyvJsonParse(CZyvString(L"{n:" + text + L"}"), object, error) &&
                     object->GetIntAt(L"n", result.asInteger);
    result.bits = std::bit_cast<uint64_t>(value);
    return result;
}

// What the exact conversion makes of the number's digits, without the short path.
uint64_t ExactlyConverted(std::string_view text) {
    // For example "-12.5e-4" loses its sign, splits into the exponent -4 and the mantissa "12.5",
    // and becomes the digits "125" with one fraction digit. That makes 125 times 10^-5, and the
    // sign bit is put back at the end.
    const bool bNegative = text.starts_with('-');
    // The bool serves as a count: one character goes, or none.
    text.remove_prefix(bNegative);
    const size_t exponentMark = text.find_first_of("eE");
    const int64_t exponent =
        exponentMark == text.npos ? 0 : std::stoll(std::string(text.substr(exponentMark + 1)));
    // Without an exponent mark the length is npos, which takes the whole text; the same holds for
    // the point below.
    const std::string_view mantissa = text.substr(0, exponentMark);
    const size_t point = mantissa.find('.');
    std::string digits(mantissa.substr(0, point));
    int64_t fractionDigits = 0;
    if (point != mantissa.npos) {
        digits += mantissa.substr(point + 1);
        fractionDigits = static_cast<int64_t>(mantissa.size() - point - 1);
    }
    // The conversion gets digits without a sign, so the sign is set as bit 63. This also gives
    // "-0.0" its own bits.
    return ZyvNearestDoubleBits(digits, exponent - fractionDigits) | (bNegative ? uint64_t{1} << 63 : 0);
}

} // namespace

// 2^64 is 18446744073709551616, so a 64-bit significand fed with these 20 digits would wrap to 0
// and look like zero. On the bounds: 900719925474099e23 equals 9007199254740990 times 10^22, with
// a significand below 2^53 = 9007199254740992, while 900719925474100e23 would need
// 9007199254741000, which is above it.
TEST_CASE("numbers where the short path changes course read as the exact conversion reads them") {
    // Python's float() gave the bits.
    const std::pair<const char*, uint64_t> cases[] = {
        // The first 20 significant digits are a multiple of 2^64, and zeros or nothing follow.
        {"18446744073709551616.0", 0x43F0000000000000},
        {"1.8446744073709551616", 0x3FFD83C94FB6D2AC},
        {"-18446744073709551616.0", 0xC3F0000000000000},
        {"1.8446744073709551616e400", 0x7FF0000000000000},
        {"3.6893488147419103232", 0x400D83C94FB6D2AC},
        {"55340232221128654848.000", 0x4408000000000000},
        {"7378697629483820646.4e1", 0x4410000000000000},
        {"0.0092233720368547758080e3", 0x4022725DD1D243AC},
        {"-92233720368547758080e2", 0xC47F400000000000},
        {"1.8446744073709551616e-5", 0x3EF357C299A88EA7},
        // Just above such a multiple
        {"18446744073709551617e-3", 0x4350624DD2F1A9FC},
        {"18446744073709551621.0", 0x43F0000000000000},
        // 19, 20 and 21 digits
        {"9999999999999999999.0", 0x43E158E460913D00},
        {"12345678901234567890.0", 0x43E56A95319D63E1},
        {"123456789012345678901e-21", 0x3FBF9ADD3746F65F},
        // A significand of 2^53, and one that can or cannot take over a power above 10^22
        {"9007199254740992e22", 0x47D0F0CF064DD592},
        {"9007199254740993e-22", 0x3EAE392010175EE7},
        {"900719925474099e23", 0x47D0F0CF064DD591},
        {"900719925474100e23", 0x47D0F0CF064DD596},
        {"1e-22", 0x3B5E392010175EE6},
        {"1e-23", 0x3B282DB34012B251},
        // Leading and trailing zeros
        {"0000000000000000000000012.5", 0x4029000000000000},
        {"0.0000000000000000000012345e3", 0x3C36C5C2EC9FDBFD},
        {"0.00000000000000000000000000001", 0x39E95A5EFEA6B347},
        {"1.00000000000000000000", 0x3FF0000000000000},
        {"1000000000000000000000.0", 0x444B1AE4D6E2EF50},
        {"12500000000000000000000e-22", 0x3FF4000000000000},
    };
    for (const auto& [text, bits] : cases) {
        CAPTURE(text);
        // The exact conversion is first held against the fixed bits itself, as the random test
        // below relies on it as the yardstick.
        CHECK(ExactlyConverted(text) == bits);
    }
    for (const unsigned precision : kX87Precisions) {
        CAPTURE(X87PrecisionName(precision));
        std::vector<ReadNumber> results;
        CHECK(RunAtX87Precision(precision, [&] {
            for (const auto& [text, bits] : cases)
                results.push_back(Read(std::wstring(text, text + std::strlen(text))));
        }));
        for (size_t i = 0; i < std::size(cases); ++i) {
            CAPTURE(cases[i].first);
            CHECK(results[i].bParsed);
            CHECK(results[i].bits == cases[i].second);
        }
    }
}

// 9007199254740993 is 2^53 + 1, halfway between the doubles 2^53 and 2^53 + 2. A 1 behind 800
// zeros lifts it off the tie, so a conversion that cut the digits short would round down wrongly.
// At the small end, 2.4703282292062328e-324 is just over half the smallest double and rounds up to
// it, while the same number ending in 7 rounds to zero. At the large end, 1.7976931348623159e308
// is already infinity.
TEST_CASE("a number's text reads as the nearest double on threads of any x87 precision") {
    // The bits of the nearest double, ties to even, as Python's float() gives them. Every digit counts.
    const std::pair<std::wstring, uint64_t> cases[] = {
        {L"0.29e2", 0x403D000000000000},  // 29
        {L"4.35e2", 0x407B300000000000},  // 435
        {L"1.005e3", 0x408F680000000000}, // 1005
        {L"0.07e2", 0x401C000000000000},  // 7
        {L"1.7e-1", 0x3FC5C28F5C28F5C3},
        {L"12.5e-4", 0x3F547AE147AE147B},
        {L"0.50000000000000999", 0x3FE000000000005A},
        {L"0.000000000000001", 0x3CD203AF9EE75616}, // 1e-15
        {L"0.06863126531654465", 0x3FB191D190048542},
        {L"1e23", 0x44B52D02C7E14AF6},
        {L"9007199254740993.0", 0x4340000000000000}, // a tie, to the even 2^53
        {L"9007199254740995.0", 0x4340000000000002}, // a tie, to the even 2^53 + 4
        {L"9007199254740993." + Repeated(L'0', 800) + L"1", 0x4340000000000001}, // just above the tie
        {L"9007199254740993" + Repeated(L'0', 800) + L"1e-801", 0x4340000000000001},
        {L"9007199254740993." + Repeated(L'0', 752) + L"1", 0x4340000000000001}, // the 769th digit
        // A tie of 768 digits, the longest there is, to the even neighbour above
        {L"445014771701440251914764251404153604015403552681397747857675352661202665683499514137081268292064"
         L"610847821649864407543211202252060024805475438366959278553944287415798167306559780886369972946500"
         L"822093454616939395562405743247311393587179131470373640557744498962306030263523273266659389190686"
         L"273844438061610757538988082348741561964516148197776110323581423800429751880383178430296416384978"
         L"052662540451464236950154372290444819242526339724727755372028367612233140452755328181529638887107"
         L"210867274745595602918620135732098423503356981704302231953474664667838396644265370703825667756978"
         L"382676143106568194200775798725448137345332679521829966869966268975935330693818311826037979822904"
         L"224956476109468201955118135219258317189939548603786162277173854562306587467901408672332763671875"
         L"e-1075",
         0x0020000000000000},
        {L"2.2250738585072011e-308", 0x000FFFFFFFFFFFFF},
        {L"7.1e-310", 0x000082B3113B2EFF},
        {L"2.4703282292062328e-324", 0x0000000000000001},
        {L"2.4703282292062327e-324", 0x0000000000000000},
        {L"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF},
        {L"1.7976931348623159e308", 0x7FF0000000000000},
        {L"2e308", 0x7FF0000000000000},
        {L"-0.0", 0x8000000000000000},
    };
    for (const unsigned precision : kX87Precisions) {
        std::vector<ReadNumber> results;
        CHECK(RunAtX87Precision(precision, [&] {
            for (const auto& [text, bits] : cases)
                results.push_back(Read(text));
        }));
        for (size_t i = 0; i < std::size(cases); ++i) {
            CAPTURE(X87PrecisionName(precision));
            // Some of the texts have hundreds of digits, so only the first 40 characters are
            // shown.
            CAPTURE(std::string(CZyvStringA(CZyvString(cases[i].first.substr(0, 40)))));
            CHECK(results[i].bParsed);
            CHECK(results[i].bits == cases[i].second);
        }
        // The integer getter cuts the fraction off, so the smallest error below a whole number
        // would show: 0.29 times 100 in doubles is 28.999999999999996 and would give 28. The
        // indexes stand for the rows "0.29e2" and "1.005e3" and must follow them if the table
        // changes.
        CHECK(results[0].asInteger == 29);
        CHECK(results[2].asInteger == 1005);
    }
}

// Of the larger powers, 9e37 can be split into 9e15 times 10^22, and 9e15 is still below 2^53. For
// 1e38 the first factor would be 1e16, which is above it.
TEST_CASE("short numbers read alike whatever the thread's floating-point units are set to") {
    // Python's float() gave the bits. Around the bounds of one exact multiplication or division: a
    // significand of 2^53, a power of ten of 22, and a larger one that a small significand takes over.
    const std::pair<const wchar_t*, uint64_t> cases[] = {
        {L"0.1", 0x3FB999999999999A},
        {L"0.3", 0x3FD3333333333333},
        {L"12345.678", 0x40C81CD6C8B43958},
        {L"-3.25", 0xC00A000000000000},
        {L"2.5e-7", 0x3E90C6F7A0B5ED8D},
        {L"-7.125e-3", 0xBF7D2F1A9FBE76C9},
        {L"6E+3", 0x40B7700000000000},
        {L"1.5e10", 0x420BF08EB0000000},
        {L"0.000125", 0x3F20624DD2F1A9FC},
        {L"9007199254740992e0", 0x4340000000000000},
        {L"9007199254740993e0", 0x4340000000000000}, // a tie, to the even 2^53
        // 2^53 + 1 has no double: made one and then scaled, it would be rounded twice, to the wrong side.
        {L"0.9007199254740993", 0x3FECD2B297D889BD},
        {L"9007199254740993e1", 0x4374000000000001},
        // 20 digits, more than 64 bits hold: modulo 2^64 they would make 5.
        {L"1844674407370955162.1", 0x43B999999999999A},
        {L"1e22", 0x4480F0CF064DD592},
        {L"7e-22", 0x3B8A71FC0E147309},
        {L"89255.0e-22", 0x3C6494AF6CE5221F},
        {L"4.5e-23", 0x3B4B3369A815089B},
        {L"123.456e+20", 0x4484EA0CEFF1A9B4},
        {L"9e37", 0x47D0ED57A5E12B1F},
        {L"1e38", 0x47D2CED32A16A1B1},
        {L"-0.0", 0x8000000000000000},
        {L"0e400", 0x0000000000000000},
    };
    // Shared by the x87 runs and the SSE run, so that both read the same texts in table order.
    const auto readAll = [&] {
        std::vector<ReadNumber> results;
        for (const auto& [text, bits] : cases)
            results.push_back(Read(text));
        return results;
    };
    const auto check = [&](const std::vector<ReadNumber>& results) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            CAPTURE(std::string(CZyvStringA(cases[i].first)));
            CHECK(results[i].bParsed);
            CHECK(results[i].bits == cases[i].second);
        }
    };
    for (const unsigned precision : kX87Precisions) {
        CAPTURE(X87PrecisionName(precision));
        std::vector<ReadNumber> results;
        CHECK(RunAtX87Precision(precision, [&] { results = readAll(); }));
        check(results);
    }
    // A thread may also have told SSE to round otherwise.
    std::vector<ReadNumber> results;
    // The SSE rounding mode belongs to a thread, so setting it on another one leaves the test's
    // own thread as it was.
    standin::RunOnOtherThread([&] {
        // Rounded toward zero, 1 divided by 10 would end in ...99 instead of the expected ...9A.
        _MM_SET_ROUNDING_MODE(_MM_ROUND_TOWARD_ZERO);
        results = readAll();
    });
    CAPTURE("SSE rounding toward zero");
    check(results);
}

TEST_CASE("short numbers read as the exact conversion reads their digits") {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(2718);
    const auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    for (int round = 0; round < 20'000; ++round) {
        // One to 19 digits: even 19 nines stay below 2^64, so no significand here overflows 64
        // bits. Leading zeros occur.
        std::string digits(1 + below(19), '0');
        for (char& digit : digits)
            digit = static_cast<char>('0' + below(10));
        // The start lies between 1 and the length, so at least one digit stays before the point.
        // At the length itself the fraction is empty, and the point is left out below.
        const std::string fraction = digits.substr(1 + below(static_cast<int>(digits.size())));
        // From -30 to 40, well past 22 on both sides.
        const int exponent = below(71) - 30;
        const std::string text = digits.substr(0, digits.size() - fraction.size()) +
                                 (fraction.empty() ? "" : "." + fraction) + "e" + std::to_string(exponent);
        CAPTURE(text);
        const ReadNumber read = Read(std::wstring(text.begin(), text.end()));
        REQUIRE(read.bParsed);
        // With the digits "12345", the fraction "45" and the exponent -3, the text is "123.45e-3"
        // and the yardstick gets "12345" and -5.
        REQUIRE(read.bits == ZyvNearestDoubleBits(digits, exponent - static_cast<int64_t>(fraction.size())));
    }
}
