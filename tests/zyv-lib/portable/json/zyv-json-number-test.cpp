#include "zyv-lib/portable/json/zyv-json-reader.h"

#include "tests/support/x87-precision.h"
#include "tests/zyv-lib/portable/json/json-text.h"

#include <bit>
#include <vector>

namespace {

std::wstring Repeated(wchar_t unit, int count) {
    return std::wstring(count, unit);
}

struct ReadNumber {
    bool bParsed = false;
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
    result.bParsed = ZyvJsonParse(CZyvString(L"[" + text + L"]"), array, error) && array->GetItem(0) &&
                     array->GetItem(0)->GetDouble(value) &&
                     ZyvJsonParse(CZyvString(L"{n:" + text + L"}"), object, error) &&
                     object->GetIntAt(L"n", result.asInteger);
    result.bits = std::bit_cast<uint64_t>(value);
    return result;
}

} // namespace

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
    // Not at 24 bits: under user-mode emulation the x87 unit rounds a double to that precision even as it
    // only loads it, which it does with every double that a function returns, where a processor loads it
    // exactly.
    for (const unsigned precision : {_PC_53, _PC_64}) {
        std::vector<ReadNumber> results;
        CHECK(RunAtX87Precision(precision, [&] {
            for (const auto& [text, bits] : cases)
                results.push_back(Read(text));
        }));
        for (size_t i = 0; i < std::size(cases); ++i) {
            CAPTURE(X87PrecisionName(precision));
            CAPTURE(std::string(CZyvStringA(CZyvString(cases[i].first.substr(0, 40)))));
            CHECK(results[i].bParsed);
            CHECK(results[i].bits == cases[i].second);
        }
        CHECK(results[0].asInteger == 29);
        CHECK(results[2].asInteger == 1005);
    }
}
