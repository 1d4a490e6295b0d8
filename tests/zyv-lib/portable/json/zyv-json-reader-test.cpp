/*
 * Checks the JSON reader, from the lenient grammar it accepts to damaged and over-deep input. Most
 * cases are tables that pair a source text with a result: Parsed builds the tree, and Compact or
 * TextOf turns it into text that can be compared. Texts that must fail go through ErrorOf instead,
 * which also shows whether the reader wrote a message at all. One case calls the stream functions
 * directly to read several values in a row. The last case feeds randomly changed samples through
 * reader and writer together and looks only at general rules, not at exact trees.
 */
#include "zyv-lib/portable/json/zyv-json-reader.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/heap-check.h"
#include "tests/support/mutator.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/portable/json/json-text.h"
#include "zyv-lib/portable/io/zyv-file-stream.h"
#include "zyv-lib/portable/io/zyv-text-stream.h"

#include <bit>
#include <cmath>

using namespace std::literals;

namespace {

// Expects the parse to fail and returns the message. The error starts as "untouched", so getting
// that word back means the reader failed without writing to the error, as it does for "(1 )",
// while an empty text gives "empty".
std::string ErrorOf(std::wstring_view text) {
    CZyvJsonValuePtr value;
    CZyvString error = L"untouched";
    CHECK_FALSE(ZyvJsonParse(CZyvString(text), value, error));
    return CZyvStringA(error).GetString();
}

// A count of zero or less gives an empty text, because the count is tested before the first
// append.
std::wstring Repeated(std::wstring_view piece, int count) {
    std::wstring text;
    while (count-- > 0)
        text += piece;
    return text;
}

} // namespace

TEST_CASE("the lenient grammar gives the expected trees") {
    // Commas between values are optional, and surplus ones in an object vanish. Reading ends with
    // the first complete value, so "{} x" gives {} and the x is ignored. The word new is an
    // ordinary word when a number, a comma or a closing bracket follows, and a quoted 'new' never
    // starts a new form.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"{a:1, 'b':'x', \"c\":[1,,2]}", R"({a:1,'b':'x',"c":[1,,2]})"},
        {L" \t\r\n{ a :\r\n1 b:2 }", "{a:1,b:2}"},
        {L"{,,a:1,}", "{a:1}"},
        {L"[1 2[3]{}]", "[1,2,[3],{}]"},
        {L"[(1),([a])]", "[(1),([a])]"},
        {L"new\n'Date' (2012, 6)", "new'Date'(2012,6)"},
        {L"[new, new ]", "[new,new]"},
        {L"['new' a]", "['new',a]"},
        {L"new 5", "new"},
        {L"{} x", "{}"},
        {L"_a1\x0416", R"("_a1\u0416")"},
        {L"12", "12"},
        {L"new", "new"},
    };
    for (const auto& [text, tree] : cases)
        CHECK(Compact(*Parsed(text)) == tree);
}

// In "[1, ,,2]" the first comma closes the 1, and the next two follow no value, so each adds an
// unset item: x--x. The comma in "[1,]" closes the 1 and adds nothing.
TEST_CASE("only a comma that follows no value is an item of its own") {
    // An x for each value, a dash for each unset item.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"[]", ""}, {L"[1,]", "x"}, {L"[,]", "-"}, {L"[,1]", "-x"}, {L"[1, ,,2]", "x--x"},
    };
    for (const auto& [text, expected] : cases) {
        const CZyvJsonValuePtr array = Parsed(text);
        std::string items;
        for (int index = 0; index < array->GetItemCount(); ++index)
            items += array->GetItem(index)->IsEmpty() ? '-' : 'x';
        CHECK(items == expected);
    }
}

TEST_CASE("escapes and line ends in strings are decoded") {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {LR"("\b\f\n\r\t\"\/\\")", L"\b\f\n\r\t\"/\\"},
        {LR"("a\u41x\U00e9\u00412")", L"aAx\u00E9A2"},
        {LR"("\uD83D\ude00")", L"\xD83D\xDE00"},
        {L"'\\uDE00\xD83D'", L"\xDE00\xD83D"},
        {LR"("a\u0000b")", L"a\0b"sv},
        {L"'say \"a\r\n\nb\"'", L"say \"a\n\nb\""},
        {L"''", L""},
    };
    for (const auto& [text, expected] : cases)
        CHECK(TextOf(*Parsed(text)) == expected);
}

TEST_CASE("integers fill both fields, wrapping around") {
    // Both fields keep the low bits of the value. 4294967298 is 2^32 + 2, so the 32-bit field
    // holds 2, and 18446744073709551619 is 2^64 + 3, so both fields hold 3.
    const std::tuple<const wchar_t*, int, int64_t> cases[] = {
        {L"+007", 7, 7},
        {L"-2147483648", INT32_MIN, INT32_MIN},
        {L"4294967298", 2, 4294967298},
        {L"-9223372036854775808", 0, INT64_MIN},
        {L"18446744073709551619", 3, 3},
    };
    for (const auto& [text, expected32, expected64] : cases) {
        const CZyvJsonValuePtr number = Parsed(text);
        int int32 = 0;
        int64_t int64 = 0;
        double real = 0;
        // The extra parentheses are needed because doctest cannot take apart an expression joined
        // with &&. An integer text must not be readable as a double.
        CHECK((number->GetInt32(int32) && number->GetInt64(int64) && !number->GetDouble(real)));
        CHECK(int32 == expected32);
        CHECK(int64 == expected64);
    }
}

TEST_CASE("doubles of any size get their value") {
    // The two texts with 5000 zeros need digits and exponent to be combined before anything is
    // rounded: 10^5000 is far beyond a double, yet with e-4998 the value is 100. Likewise 25 *
    // 10^-5002 would vanish without its exponent of 5002.
    const std::pair<std::wstring, double> cases[] = {
        {L"-.5", -0.5},
        {L"1e3", 1000},
        {L"2.5E+2", 250},
        {L"125e-3", 0.125},
        {L"0.50000000000000999", 0.50000000000000999}, // fraction digits behind the 14th count
        {L"-4294967296.25", -4294967296.25},
        {L"1e19", 1e19},
        {L"1.7976931348623157e308", 1.7976931348623157e308},
        {L"5e-324", 5e-324},
        {L"1" + Repeated(L"0", 5000) + L"e-4998", 100},
        {L"0." + Repeated(L"0", 5000) + L"25e5002", 25},
        {L"0e999", 0},
        {L"1e-99999999999999999999", 0},
        {L"-1e99999999999999999999", -INFINITY},
    };
    for (const auto& [text, expected] : cases) {
        // Starts at 1, which no row expects, so a getter that leaves its output alone cannot pass
        // the rows that expect 0.
        double real = 1;
        int integer = 0;
        const CZyvJsonValuePtr number = Parsed(text);
        CHECK((number->GetDouble(real) && !number->GetInt32(integer)));
        CHECK(real == expected);
    }
}

TEST_CASE("an exponent of 19 or 20 digits makes a number infinite or zero, also as an integer") {
    // 2^63 and 2^64 + 1 wrap around in a 64-bit counter, to a negative exponent and to 1.
    const std::tuple<const wchar_t*, double, int> cases[] = {
        {L"1e9999999999999999999", INFINITY, INT32_MAX},
        {L"1e-9999999999999999999", 0.0, 0},
        {L"-1e+99999999999999999999", -INFINITY, INT32_MIN},
        {L"-1e-99999999999999999999", -0.0, 0},
        {L"1e9223372036854775808", INFINITY, INT32_MAX},
        {L"0.5e18446744073709551617", INFINITY, INT32_MAX},
        {L"5e-18446744073709551617", 0.0, 0},
        {L"0e99999999999999999999", 0.0, 0},
        {L"-0.0e9999999999999999999", -0.0, 0},
    };
    for (const auto& [text, expected, expectedInteger] : cases) {
        CAPTURE(std::string(CZyvStringA(text)));
        const CZyvJsonValuePtr object = Parsed(L"{n:"s + text + L"}");
        double real = 1;
        int integer = 99;
        CHECK(object->FindAt(L"n")->GetDouble(real));
        // Compares bits, because 0.0 == -0.0 is true and a lost minus sign would go unnoticed.
        CHECK(std::bit_cast<uint64_t>(real) == std::bit_cast<uint64_t>(expected));
        // Read as an integer, an infinite number gives the nearest end of the int range instead of
        // failing, and both zeros give 0.
        CHECK(object->GetIntAt(L"n", integer));
        CHECK(integer == expectedInteger);
    }
}

TEST_CASE("a syntax error says what was expected, and on which line") {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"( 1)", "expected value"},
        {L"[1)", "expected value"},
        {L"{1:2}", "expected property name"},
        {L"{a=2}", "expected ':'"},
        {L"new Date[", "expected '('"},
        {L"[1. ]", "expected fraction part of a floating point number"},
        {L"[1e+]", "expected exponent"},
        {L"[-]", "expected number"},
        {L"[\xFF11]", "expected number"},
        {LR"('\'')", "wrong escape sequence"},
        {LR"("\ux")", "expected hex char code"},
        {LR"("\uD83D")", "expecting '\\'"},
        {LR"("\uD83D\n")", "expecting second part of UTF16 surrogate pair"},
    };
    // Each text in the table has a single line, hence the fixed (1). A full-width digit is
    // reported as a missing number and is not read as a digit.
    for (const auto& [text, complaint] : cases)
        CHECK(ErrorOf(text) == "<memory>(1): wrong format: "s + complaint);
    CHECK(ErrorOf(L"[1,\r\n?,\n2]") == "<memory>(2): wrong format: expected value");
    CHECK(ErrorOf(L"") == "empty");
    CHECK(ErrorOf(L" \r\n\t") == "empty");
    CHECK(ErrorOf(L"(1 )") == "untouched");
}

TEST_CASE("a text that is cut short anywhere fails without an error text") {
    const std::wstring whole = LR"({a: [-1.5e+3, "x\n\u41\uD83D\uDE00", (b), new C(1)]})";
    Parsed(whole);
    // Starts at 1 because an empty text is reported as "empty", and stops one short of the whole
    // text, which parses.
    for (size_t length = 1; length < whole.size(); ++length) {
        CAPTURE(length);
        CHECK(ErrorOf(whole.substr(0, length)) == "untouched");
    }
    // The word new with only white space behind it awaits the rest of a new form.
    for (const wchar_t* text : {L"new ", L" new\r\n\t"})
        CHECK(ErrorOf(text) == "untouched");
}

TEST_CASE("nesting is limited to 512 levels of any container") {
    const std::pair<const wchar_t*, const wchar_t*> containers[] = {
        {L"[", L"]"}, {L"{a:", L"}"}, {L"new A(", L")"}, {L"([", L"])"}};
    // The pair "([" counts as one level, so 512 of them pass although they open 1024 brackets. 513
    // is the first depth over the limit.
    for (const auto& [open, close] : containers) {
        Parsed(Repeated(open, 512) + L"1" + Repeated(close, 512));
        for (const int depth : {513, 100000})
            CHECK(ErrorOf(Repeated(open, depth) + L"1" + Repeated(close, depth)) ==
                  "<memory>(1): wrong format: nesting too deep");
    }
}

TEST_CASE("values are read one after another from a stream, kept or only checked") {
    const CTempFolder folder;
    CZyvFile file;
    CZyvString error;
    REQUIRE(file.OpenForRead(folder.Write(L"json", "\xEF\xBB\xBF['\xC3\xA9'] {a:[1]} [3,[4]]\n[2]34").c_str(),
                             error));
    // The three bytes at the start of the file are the UTF-8 byte order mark. Detection has to
    // honour it for the two bytes C3 A9 to arrive as the single character E9.
    CZyvTextStream stream(file, ZyvTextEncoding::Detect);

    CZyvJsonValuePtr value;
    // Reads one value and leaves the stream right behind it, so the calls below depend on this
    // order. REQUIRE ends the case on failure, before value is dereferenced.
    REQUIRE(ZyvJsonParseStream(stream, value, error));
    CHECK(TextOf(*value->GetItem(0)) == L"\xE9");
    CHECK(ZyvJsonSkipWhitespace(stream, error));
    // With false for keeping, the text is still consumed and checked, but the container comes back
    // without its content: {a:[1]} gives {}, and the nested array gives [].
    REQUIRE(ZyvJsonParseValue(stream, value, false, 0, error));
    CHECK(Compact(*value) == "{}");
    CHECK(ZyvJsonSkipWhitespace(stream, error));
    REQUIRE(ZyvJsonParseValue(stream, value, false, 0, error));
    CHECK(Compact(*value) == "[]");

    CZyvJsonArray array;
    CZyvJsonNumber number;
    CHECK(ZyvJsonSkipWhitespace(stream, error));
    CHECK(array.Parse(stream, true, 0, error));
    CHECK(number.Parse(stream, true, 0, error));
    CHECK(Compact(array) + Compact(number) == "[2]34");

    CAssertRecorder asserts;
    // The number already holds 34, and a second Parse on the same object is reported as fatal.
    CHECK_FALSE(number.Parse(stream, true, 0, error));
    CHECK(asserts.Take() == "zyv-json:1704 fatal");
}

TEST_CASE("an unreadable text is not taken for an empty one") {
    CZyvMemStream memory;
    memory.SetBlock("'\xFF'", 3);
    CZyvTextStream stream(memory, ZyvTextEncoding::Utf8);
    CZyvJsonValuePtr value;
    CZyvString error;
    CHECK_FALSE(ZyvJsonParseStream(stream, value, error));
    // The decoder's message has to come through. FF occurs nowhere in valid UTF-8, so the text
    // fails inside the string and not at its end.
    CHECK(error.View().starts_with(L"bad UTF-8 sequence"));
}

TEST_CASE("many short strings of one text keep their own contents") {
    std::wstring text = L"[";
    // Only 400 different texts occur among the 1000, so each comes back two or three times. The
    // comma after the last one adds no item, which keeps the count at 1000.
    for (int number = 0; number < 1000; ++number)
        text += L"'" + std::to_wstring(number % 400) + L"',";
    const CZyvJsonValuePtr array = Parsed(text + L"]");
    const CZyvJsonItems* items = nullptr;
    REQUIRE(array->GetItems(items));
    int number = 0;
    for (const CZyvJsonValue* item : *items)
        REQUIRE(TextOf(*item) == std::to_wstring(number++ % 400));
    CHECK(number == 1000);
}

TEST_CASE("mutated texts do no harm, and what is accepted can be written and read again") {
    constexpr std::wstring_view kSamples[] = {
        LR"({"fields":[{"sTagName":"input","sValue":"p\u00e4ss\n\uD83D\uDE00","bInvisibleButCanChange":true}]})",
        L"{a:1, 'b':'x\"', c:[1,,2.5e-3,-.5, 99999999999.5e300],\r\n d:(new Date(2012, new 'X'(null)))}",
        L"[[[{k:[(_w), '', \"\\/\\t\"]}]], -9223372036854775808 new]",
    };
    constexpr int kRounds = 20000;
    CAssertRecorder asserts;
    CMutator mutator(20120607);
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        CAPTURE(round);
        // The sv suffix gives the character set its full length, so the NUL in it and the letters
        // behind the NUL take part too.
        const std::wstring text =
            mutator.Mutate(mutator.Pick(kSamples), L"{}[](),:'\"\\uD8C0.eE+-19 \r\n\0new"sv);
        CZyvJsonValuePtr value;
        CZyvString error;
        if (ZyvJsonParse(CZyvString(text), value, error)) {
            ++accepted;
            // What the writer produced must be readable again and give a value of the same kind.
            REQUIRE(Parsed(Written(*value))->GetKind() == value->GetKind());
        } else {
            REQUIRE((error.IsEmpty() || error == L"empty" || error.Find(L"): wrong format: ") > 0));
        }
    }
    // Both bounds guard the test itself: outside 1000 to 10000 accepted texts, one of the two
    // branches would hardly be exercised.
    CHECK(accepted > kRounds / 20);
    CHECK(accepted < kRounds / 2);
    // Writing a NUL is the only thing to report.
    for (const RecordedAssert& report : asserts.All())
        REQUIRE(report.line == 2319);
    CHECK(IsHeapSound());
}
