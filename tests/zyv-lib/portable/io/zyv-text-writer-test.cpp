/*
 * Checks the exact bytes that a text writer hands to its stream: encoding marks, converted units
 * and line ends. WriterFixture collects them in an array behind a memory stream, and Take empties
 * that array between writers. CRefusingStream fails one write, to show what the writer still owes
 * after an error. The mark goes out with the first text and not again, and the writer keeps track
 * of it, not the stream.
 */
#include "zyv-lib/portable/io/zyv-text-writer.h"

#include "tests/support/assert-recorder.h"
#include "zyv-lib/portable/io/zyv-mem-stream.h"

#include <doctest/doctest.h>

#include <string>
#include <utility>

using namespace std::literals;
using enum ZyvTextEncoding;

namespace {

struct WriterFixture {
    // The stream is given the address of bytes, which is declared first and so outlives it.
    WriterFixture() { stream.BeginWriting(&bytes); }

    std::string Take() {
        const std::string written(bytes.begin(), bytes.end());
        bytes.RemoveAll();
        return written;
    }

    CZyvArray<uint8_t> bytes;
    CZyvMemStream stream;
    CZyvString error;
};

// Refuses the first write and takes every later one.
class CRefusingStream final : public CZyvStream {
public:
    bool Read(void*, uint32_t, uint32_t&, CZyvString&) override { return false; }
    bool Write(const void* buffer, uint32_t count, CZyvString& error) override {
        // exchange returns the old flag: false on the first call, which is refused, and true from
        // then on.
        if (!std::exchange(m_bRefused, true)) {
            error = L"refused";
            return false;
        }
        bytes.append(static_cast<const char*>(buffer), count);
        return true;
    }
    bool Seek(int32_t, ZyvSeekOrigin, CZyvString&) override { return false; }
    int64_t GetSize() override { return static_cast<int64_t>(bytes.size()); }
    int64_t GetPosition() override { return GetSize(); }
    bool IsEof() const override { return false; }
    bool Close(CZyvString&) override { return true; }
    CZyvString GetName() const override { return L"<refusing>"; }

    std::string bytes;

private:
    bool m_bRefused = false;
};

} // namespace

TEST_CASE_FIXTURE(WriterFixture, "text is written in its encoding, behind one mark") {
    // Bytes has no euro sign and writes '?' for it. Utf16 and Utf16Le differ only in the mark. The
    // letter a is spelled \x61 after a mark, since a plain a would count as one more digit of the
    // hex escape.
    const struct {
        ZyvTextEncoding encoding;
        std::string_view bytes;
    } cases[] = {
        {Bytes, "a\r\n\xE9?"},
        {Utf16, "a\0\r\0\n\0\xE9\0\xAC\x20"sv},
        {Utf16Le, "\xFF\xFE\x61\0\r\0\n\0\xE9\0\xAC\x20"sv},
        {Utf8, "\xEF\xBB\xBF\x61\r\n\xC3\xA9\xE2\x82\xAC"},
    };
    for (const auto& row : cases) {
        CZyvTextWriter writer(stream, row.encoding);
        CHECK(writer.WriteLine(L"a", error));
        CHECK(writer.Write(L"\xE9\x20AC", error));
        CHECK(Take() == row.bytes);
    }
}

TEST_CASE("a mark that could not be written comes before the next text") {
    const std::pair<ZyvTextEncoding, std::string_view> cases[] = {{Utf16Le, "\xFF\xFE"
                                                                            "b\0"sv},
                                                                  {Utf8, "\xEF\xBB\xBF"
                                                                         "b"}};
    for (const auto& [encoding, bytes] : cases) {
        CRefusingStream stream;
        CZyvTextWriter writer(stream, encoding);
        CZyvString error;
        // The refused "a" is lost for good, but the mark stays due and precedes "b". The expected
        // literals are split in two because b is a hex digit as well.
        CHECK_FALSE(writer.Write(L"a", error));
        CHECK(error == L"refused");
        CHECK(writer.Write(L"b", error));
        CHECK(stream.bytes == bytes);
    }
}

TEST_CASE_FIXTURE(WriterFixture, "a line gets the writer's line end unless it has a line feed") {
    CZyvTextWriter writer(stream, Ansi, {'\r', '\0'});
    // The empty line still gets its '\r', and the line feed of "b\n" is neither replaced nor
    // followed by another line end.
    for (const wchar_t* line : {L"a", L"", L"b\n"})
        CHECK(writer.WriteLine(line, error));
    CHECK(Take() == "a\r\rb\n");
}

TEST_CASE_FIXTURE(WriterFixture, "big-endian takes single characters only, and reading modes take no text") {
    CAssertRecorder asserts;
    CZyvTextWriter writer(stream, Utf16Be);
    CHECK(writer.WriteChar('a', error));
    CHECK_FALSE(writer.Write(L"b", error));
    CHECK_FALSE(CZyvTextWriter(stream, Detect).Write(L"c", error));
    // Only the mark and the single character arrived; the two refused calls left no byte behind.
    CHECK(Take() == "\xFE\xFF\0a"sv);
    CHECK(asserts.Take() == "zyv-file:5689 fatal, zyv-file:5707");
}
