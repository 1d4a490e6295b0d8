#include "zyv-lib/portable/text/zyv-string-util.h"

#include "tests/support/assert-recorder.h"

#include <windows.h>
#include <objbase.h>

#include <doctest/doctest.h>

using namespace std::literals;

namespace {

constexpr unsigned kCyrillic = 1251;
constexpr unsigned kJapanese = 932;

} // namespace

TEST_CASE("text goes to UTF-8 and code pages, and back") {
    const CZyvString original(L"a\x0416");
    CZyvString text, error;
    for (const auto& [codePage, bytes] : {std::pair{CP_UTF8 + 0u, "a\xD0\x96"}, {kCyrillic, "a\xC6"}}) {
        CHECK(ZyvStringToCodePage(original, codePage).View() == bytes);
        CHECK(ZyvCodePageToString(bytes, -1, codePage, false, text, error));
        CHECK(text == original);
        CHECK(ZyvCodePageToString(bytes, 0, codePage, false, text, error));
        CHECK(text.IsEmpty());
    }
    CHECK(ZyvWcsToUtf8(L"\xDC00").View() == "\xEF\xBF\xBD");
    CHECK(ZyvWcsToUtf8(nullptr).IsEmpty());
    CHECK(ZyvStringToCodePage(original, 12345).IsEmpty());

    wchar_t buffer[3];
    CHECK(ZyvStringToUtf16Buffer(L"\xDC00xyz", buffer, 3) == 2);
    CHECK(buffer == L"\xFFFDx"sv);
    CHECK(ZyvStringToUtf16Buffer(L"xyz", buffer, 0) == 0);
}

TEST_CASE("bad UTF-8 keeps the old text and is quoted in the error") {
    CZyvString text(L"old"), error;
    CHECK_FALSE(ZyvStringFromUtf8("a\xC3(%s", text, error));
    CHECK(text == L"old");
    CHECK(error == L"bad UTF-8 sequence at pos 1 in string a&#195;(%s");
}

TEST_CASE("bytes that a code page does not define fail unless the caller is lenient") {
    CZyvString text(L"old"), error;
    CHECK_FALSE(ZyvCodePageToString("a\x81", 2, kJapanese, false, text, error));
    CHECK(text.IsEmpty());
    CHECK(error.View().ends_with(L"(error 1113)"));
    CHECK(ZyvCodePageToString("a\x81", 2, kJapanese, true, text, error));
    CHECK(text[0] == L'a');
}

TEST_CASE("a grouped number has the user's separators and no decimals") {
    wchar_t separator[8];
    REQUIRE(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, ARRAYSIZE(separator)));
    CHECK(ZyvFormatNumberGrouped(0) == L"0");
    CHECK(ZyvFormatNumberGrouped(12345).View() == L"12"s + separator + L"345");
    CZyvString largest = ZyvFormatNumberGrouped(UINT64_MAX);
    largest.Replace(separator, L"");
    CHECK(largest == L"18446744073709551615");
}

TEST_CASE("a double is cut, not rounded, and always shows a decimal") {
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {1.5, 6, "1.5"},
        {2, 6, "2.0"},
        {1.29, 1, "1.2"},
        {0, 6, "0.0"},
        {-0.001, 2, "-0.0"},
        {0.1, 16, "0.1"},
        {1e20, 6, "1.0e+20"},
        {1.25e-7, 6, "1.25e-07"},
        {1e15, 6, "1000000000000000.0"},
    };
    for (const auto& row : cases)
        CHECK(CZyvStringA(ZyvDoubleToString(row.value, row.decimals)).View() == row.expected);
}

TEST_CASE("a 64-bit number ends at a space and never wraps") {
    uint64_t value;
    CZyvString error;
    for (const auto& [text, expected] :
         {std::pair{"18446744073709551615", UINT64_MAX}, {"12 34", 12}, {"", 0}}) {
        CHECK(ZyvParseUInt64(text, value, error));
        CHECK(value == expected);
    }
    for (const char* text : {"18446744073709551616", "30000000000000000000", "12a", "-1"}) {
        CHECK_FALSE(ZyvParseUInt64(text, value, error));
        CHECK(CZyvStringA(error).View() == "bad number: "s + text);
    }
}

TEST_CASE("digits are read up to the count or the first other character") {
    int value, end;
    const wchar_t* stop;
    CHECK((ZyvParseDecimal(L"1234x", -1, value, &stop) && value == 1234 && stop == L"x"sv));
    CHECK((ZyvParseDecimal(L"1234x", 2, value, &stop) && value == 12 && stop == L"34x"sv));
    CHECK_FALSE(ZyvParseDecimal(L"\xFF11", -1, value));
    CHECK((ZyvParseHex(L"%aF9", 1, 2, value, &end) && value == 0xAF && end == 3));
    CHECK((ZyvParseHex(L"%aF9", 1, -1, value, &end) && value == 0xAF9 && end == 4));
    CHECK(ZyvIsHexDigits(L"09aFg", 4));
    CHECK_FALSE(ZyvIsHexDigits(L"09aFg", 5));

    CAssertRecorder asserts;
    CHECK_FALSE(ZyvParseHex(L"ab", 3, 1, value));
    CHECK(asserts.Take() == "zyv-string:621");
}

TEST_CASE("bytes become lower-case hexadecimal, unless there are too many") {
    CZyvStringA hex("old");
    ZyvBytesToHex("\x00\xFF\x10", 3, hex);
    CHECK(hex.View() == "00ff10");

    CAssertRecorder asserts;
    ZyvBytesToHex("", 0x3FFFFFFF, hex);
    CHECK(hex.IsEmpty());
    CHECK(asserts.Take() == "zyv-string-util:1597 fatal");
}

TEST_CASE("prefixes and character sets") {
    CHECK(ZyvStartsWith(L"abc", L""));
    CHECK_FALSE(ZyvStartsWith(L"abc", L"abcd"));
    CHECK_FALSE(ZyvStartsWith(L"abc", L"AB"));
    CHECK(ZyvStartsWithNoCase(L"abc", L"AB"));
    CHECK(ZyvEqualsCounted(L"abc", 2, L"ab"));
    CHECK_FALSE(ZyvEqualsCounted(L"abc", 2, L"abc"));
    CHECK(ZyvFindCharOf(L"a/b:c", L":/", 2, false) == 3);
    CHECK(ZyvFindCharOf(L"a/b:c", L":/", 2, true) == 1);
    CHECK(ZyvFindCharOf(L"a/b:c", L":/", 0, true) == -1);
    CHECK(ZyvFindCharOf(L"a/b:c", nullptr, 0, false) == -1);
}

TEST_CASE("escaping hides control characters and cuts only narrow input") {
    CHECK(ZyvEscapeForDisplay(CZyvString(L"\t\r\n\x7F\0\x00E9\xFFFF"sv)) ==
          L"\\t\\r\n\x7F&#0;&#233;&#65535;");
    CHECK(ZyvEscapeForDisplay(CZyvString(L'x', 5000)).GetLength() == 5000);
    CHECK(ZyvEscapeForDisplayA(CZyvStringA('x', 4096)).GetLength() == 4096);
    CHECK(ZyvEscapeForDisplayA(CZyvStringA('x', 4097)) == CZyvStringA('x', 4096) + "...");
}

TEST_CASE("each new GUID is different, and the system can read it") {
    const CZyvStringA text = ZyvNewGuidString();
    GUID guid;
    CHECK(text.GetLength() == 38);
    CHECK(IIDFromString(CZyvString(text), &guid) == S_OK);
    CHECK(text != ZyvNewGuidString());
}
