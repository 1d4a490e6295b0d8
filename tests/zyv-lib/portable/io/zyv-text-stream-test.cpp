/*
 * Reads the same bytes through a text stream over memory and over a temporary file, and compares
 * the lines, units, line numbers and errors that come back. AllLines and AllChars drain a stream
 * until a read returns false, which stands for the end as well as for a failure, so the cases look
 * at HasFailed or the error text afterwards. Misuse is caught by a CAssertRecorder, whose Take
 * gives what was reported since the previous Take.
 */
#include "zyv-lib/portable/io/zyv-text-stream.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/temp-folder.h"
#include "zyv-lib/portable/io/zyv-file-stream.h"
#include "zyv-lib/portable/io/zyv-mem-stream.h"

#include <doctest/doctest.h>

using namespace std::literals;
using enum ZyvTextEncoding;

namespace {

struct MemoryText {
    // The text stream is built while memory is still empty, so an encoding mark can be found only
    // once reading starts. memory must stay declared before text, which is constructed from it.
    MemoryText(std::string_view bytes, ZyvTextEncoding encoding) : text(memory, encoding) {
        memory.SetBlock(bytes.data(), bytes.size());
    }

    CZyvMemStream memory;
    CZyvTextStream text;
    CZyvString error;
};

// Each line is followed by a bar.
std::wstring AllLines(CZyvTextStream& text) {
    std::wstring lines;
    // The last line gets its bar even without a line feed, and the error is dropped here.
    for (CZyvString line, error; text.ReadLine(line, error);)
        lines.append(line.View()).append(L"|");
    return lines;
}

std::wstring AllChars(CZyvTextStream& text, CZyvString& error) {
    std::wstring units;
    for (wchar_t unit = 0; text.ReadChar(unit, error);)
        units += unit;
    return units;
}

} // namespace

TEST_CASE("memory and files give the same lines in every encoding") {
    // The first row loses both carriage returns before the line feed but keeps the one inside
    // b\rc. In the Utf16 row the odd last byte, '?', is left out. A mark decides the encoding even
    // with no text behind it, while EF BB without BF stays text.
    const struct {
        std::string_view bytes;
        ZyvTextEncoding encoding;
        std::wstring_view lines;
        ZyvTextEncoding afterwards;
    } cases[] = {
        {"a\xE9\r\r\n\nb\rc\0d"sv, Bytes, L"a\xE9||b\rc\0d|"sv, Bytes},
        {"plain\r\nlast", Ansi, L"plain|last|", Ansi},
        {"\xE2\x82\xAC\r\n\n\xC3\xA9", Utf8, L"\x20AC||\xE9|", Utf8},
        // The bytes 0A 00 in the middle belong to two units.
        {"\x05\n\0\x01\r\0\n\0b\0?"sv, Utf16, L"\x0A05\x0100|b|", Utf16},
        {"\xEF\xBB\xBF\xC3\xA9\n\xC3\xA8", Detect, L"\xE9|\xE8|", Utf8},
        {"\xFF\xFE\xAC\x20\n\0b\0"sv, Detect, L"\x20AC|b|", Utf16Le},
        {"\xFE\xFF\x20\xAC\n\0\0\r\0\n\0b"sv, Detect, L"\x20AC\x0A00|b|", Utf16Be},
        {"\xEF\xBB\xBF", Detect, L"", Utf8},
        {"", Detect, L"", Bytes},
        {"a", Detect, L"a|", Bytes},
        {"ab", Detect, L"ab|", Bytes},
        {"\na\n", Detect, L"|a|", Bytes},
        {"a\nb", Detect, L"a|b|", Bytes},
        {"a\r\nb", Detect, L"a|b|", Bytes},
        {"ab\r\nc", Detect, L"ab|c|", Bytes},
        {"\xEF\xBBxyz\n\xFF\xFE", Detect, L"\xEF\xBBxyz|\xFF\xFE|", Bytes},
    };
    const CTempFolder folder;
    for (const auto& row : cases) {
        CAPTURE(&row - cases);
        MemoryText input(row.bytes, row.encoding);
        CZyvFile file;
        REQUIRE(file.OpenForRead(folder.Write(L"text", row.bytes).c_str(), input.error));
        CZyvTextStream fileText(file, row.encoding);
        for (CZyvTextStream* text : {&input.text, &fileText}) {
            CHECK(AllLines(*text) == row.lines);
            CHECK(text->GetEncoding() == row.afterwards);
            CHECK_FALSE(text->HasFailed());
        }
    }
}

TEST_CASE("the last line feed is handed out over a file but not over memory") {
    constexpr std::string_view kBytes = "x\r\ny\n";
    MemoryText input(kBytes, Bytes);
    CHECK(AllChars(input.text, input.error) == L"x\ny");
    CHECK(input.text.GetLineNumber() == 2);
    CHECK(input.error.IsEmpty());

    const CTempFolder folder;
    CZyvFile file;
    REQUIRE(file.OpenForRead(folder.Write(L"text", kBytes).c_str(), input.error));
    CZyvTextStream text(file, Bytes);
    CHECK(AllChars(text, input.error) == L"x\ny\n");
    // Over a file even the plain end leaves an error text, unlike over memory.
    CHECK(input.error == L"premature end of file");
}

TEST_CASE("a line tells whether a line feed ended it") {
    MemoryText input("a\nb\r", Bytes);
    CZyvString line;
    // The extra parentheses make one bool of the && expression, which doctest cannot take apart.
    CHECK((input.text.ReadLine(line, input.error) && input.text.IsLineEnded()));
    CHECK((input.text.ReadLine(line, input.error) && !input.text.IsLineEnded()));
    CHECK(line == L"b");
}

TEST_CASE("a unit can be taken back, and the stream is never read beyond the current line") {
    CAssertRecorder asserts;
    MemoryText input("abc\ndef\n", Bytes);
    input.text.UnreadChar();
    CHECK(asserts.Take() == "zyv-file:5519 fatal");

    wchar_t unit = 0;
    CHECK(input.text.ReadChar(unit, input.error));
    // Four bytes are "abc" and its line feed: the first unit fetches the whole line and nothing of
    // the next.
    CHECK(input.memory.GetPosition() == 4);
    // The %s must come out as it went in, not be taken as a format.
    CHECK(ZyvFormatStreamMessage(input.text, L"100%s") == L"<memory>(1): 100%s");
    input.text.UnreadChar();
    input.text.UnreadChar();
    CHECK(asserts.Take() == "zyv-file:5520 fatal");
    CHECK(input.text.ReadChar(unit, input.error));
    CHECK(unit == L'a');
    CHECK(AllLines(input.text) == L"bc|def|");
    // The rest of a line that was begun by characters counts as a line once more.
    CHECK(input.text.GetLineNumber() == 3);
}

TEST_CASE("a line that cannot be read or decoded is an error, not the end of the text") {
    MemoryText input("ok\n\xC3(", Utf8);
    CHECK(AllChars(input.text, input.error) == L"ok\n");
    CHECK(input.text.HasFailed());
    CHECK(input.error.View().starts_with(L"bad UTF-8 sequence"));

    const CTempFolder folder;
    CZyvFile file;
    // Opened for writing only, so that opening succeeds and the first read fails.
    REQUIRE(file.Open(folder.Write(L"text", "abc").c_str(), GENERIC_WRITE, 0, OPEN_EXISTING, 0, L"rb", 0,
                      input.error));
    CZyvTextStream unreadable(file, Detect);
    CHECK(AllChars(unreadable, input.error).empty());
    CHECK(unreadable.HasFailed());
    CHECK(input.error.View().starts_with(L"Can not read file '"));
}
