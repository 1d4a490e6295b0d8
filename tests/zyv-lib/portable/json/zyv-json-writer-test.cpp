/*
 * Checks the text the JSON writer produces, first its layout and its number and word forms, then
 * escaping and failing output. Expected texts are compared exactly, so a change of spacing shows
 * up here. The round-trip case ties the writer to the reader: what is written must parse back to
 * the same characters.
 */
#include "zyv-lib/portable/json/zyv-json-writer.h"

#include "tests/support/assert-recorder.h"
#include "tests/zyv-lib/portable/json/json-text.h"

using namespace std::literals;

TEST_CASE("objects are written a property a line, arrays on one line") {
    CHECK(Written(*Parsed(LR"({"a":1,b:[1,2],c:{d:[],e:{}},f:[{g:(new Date(2012,6))}]})")) == LR"({
   "a": 1,
   b: [ 1, 2 ],
   c: {
      d: [  ],
      e: {
      }
   },
   f: [ {
      g: (new Date( 2012, 6 ))
   } ]
})");
}

TEST_CASE("numbers and words are written in their normal form") {
    // Integers lose leading zeros and the sign of zero, and doubles keep at least one fraction
    // digit. An infinite number is written with the exponent 999, which lies beyond the range of a
    // double and so reads back as infinite.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"007", L"7"},
        {L"-0", L"0"},
        {L"-5000000000", L"-5000000000"},
        {L"1.50", L"1.5"},
        {L"1e3", L"1000.0"},
        {L"1e20", L"1.0e+20"},
        {L"-1e400", L"-1.0e+999"},
        {L"abc1", L"abc1"},
        {L"null", L"null"},
        {L"a_b", L"\"a_b\""},
        {L"'abc'", L"'abc'"},
        {L"\"it's\"", L"\"it's\""},
    };
    for (const auto& [text, written] : cases)
        CHECK(Written(*Parsed(text)) == written);
}

TEST_CASE("escaping leaves only harmless ASCII, and tells when quotes are needed") {
    const std::tuple<const wchar_t*, const wchar_t*, bool> cases[] = {
        {L"", L"", false},
        {L"a1", L"a1", false},
        {L"1a", L"1a", true},
        {L"a'\x7F", L"a'\x7F", true},
        {L"\"/\\\b\f\n\r\t", LR"(\"\/\\\b\f\n\r\t)", true},
        {L"a<b>\x1F", LR"(a\u003Cb\u003E\u001F)", true},
        {L"\xE9", LR"(\u00E9)", true},
        {L"\xD83D\xDE00", LR"(\uD83D\uDE00)", true},
    };
    for (const auto& [text, escaped, needsQuotes] : cases) {
        // Starts as the opposite of the expected answer, so the call has to set the flag in both
        // directions.
        bool flag = !needsQuotes;
        CHECK(ZyvJsonEscapeText(text, flag) == escaped);
        CHECK(flag == needsQuotes);
    }
    CAssertRecorder asserts;
    CHECK(ZyvJsonEscapeString(CZyvString(L"a\0"sv)) == LR"(a\u0000)");
    CHECK(asserts.Take() == "zyv-json:2319");
}

TEST_CASE("every string reads back as it was, however it is quoted") {
    const CAssertRecorder asserts;
    std::wstring everyUnit;
    // An int counter is needed here, since a 16-bit one would wrap at 0xFFFF and never end the
    // loop. The text holds each of the 65536 units once, NUL and lone surrogates included.
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        everyUnit += static_cast<wchar_t>(unit);
    for (const std::wstring& text : {L""s, L"it's"s, L"true"s, L"12"s, L"a\xD83D"s, everyUnit}) {
        for (const bool quoted : {false, true}) {
            for (const wchar_t quote : {L'"', L'\''}) {
                const CZyvJsonValuePtr copy =
                    Parsed(Written(CZyvJsonString(CZyvString(text), false, quoted, quote)));
                CHECK(TextOf(*copy) == text);
                // The word true written from a string must come back as a string, not as the
                // literal.
                CHECK_FALSE(copy->IsLiteral(L"true"));
            }
        }
    }
}

TEST_CASE("writing stops at the first write that fails") {
    CAssertRecorder asserts;
    constexpr std::string_view kWhole = "{\n   a: ([ 1, new B( c ) ])\n}";
    const CZyvJsonValuePtr value = Parsed(L"{a:([1,new B(c)])}");
    // The stream takes only the first room bytes, so the failure moves through each position of
    // the text, and the last round fits completely. Exactly one report per failing round shows
    // that nothing more is written after it.
    for (size_t room = 0; room <= kWhole.size(); ++room) {
        CZyvMemStream stream;
        stream.BeginComparing(kWhole.data(), room);
        CZyvTextWriter writer(stream, ZyvTextEncoding::Bytes, CZyvTextWriter::kLf);
        CZyvString error;
        const bool fits = room == kWhole.size();
        CHECK(value->Write(writer, 0, error) == fits);
        CHECK(asserts.Take() == (fits ? "" : "zyv-file:4922"));
    }
}
