/*
 * Turns a byte stream into lines or single characters in one of several encodings. `ReadNextLine`
 * settles the encoding on first use and passes the work to a reader for it; these all collect raw
 * units through `ReadUnits` and `AppendUnits` and convert only whole lines. For reading by
 * character, `Refill` keeps a line in `m_line`, and `ReadLine` hands out the rest of it before it
 * turns to the stream again. `m_failed` tells a real failure from the plain end of the stream, as
 * both give false.
 */
#include "zyv-lib/portable/io/zyv-text-stream.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace {

constexpr ZyvAssertSite kUnknownEncoding{"zyv-file", 5410};
constexpr ZyvAssertSite kUnreadWithoutLine{"zyv-file", 5519};
constexpr ZyvAssertSite kUnreadAtLineStart{"zyv-file", 5520};

constexpr int kLongestMark = 3;

// How many units can be read without passing a line feed; at least one.
template <typename Unit>
int CountSafeUnits(std::span<const uint8_t> ahead, Unit lineFeed) {
    // An incomplete unit at the end of the bytes is not counted. For the bytes of `ab`, a line
    // feed and `cd`, the result is 3, with the line feed included. When nothing can be peeked, the
    // stream is read one unit at a time.
    const int available = static_cast<int>(ahead.size() / sizeof(Unit));
    int count = 0;
    for (Unit unit = 0; count < available && unit != lineFeed; ++count)
        std::memcpy(&unit, &ahead[count * sizeof(Unit)], sizeof(Unit));
    return std::max(count, 1);
}

wchar_t SwapBytes(wchar_t unit) {
    return std::rotl<uint16_t>(unit, CHAR_BIT);
}

} // namespace

bool CZyvTextStream::ReadLine(CZyvString& line, CZyvString& error) {
    if (m_position >= m_line.GetLength())
        return ReadNextLine(line, error);

    m_lineEnded = m_line.View().ends_with(L'\n');
    // With `abc` and a line feed in `m_line` and `m_position` at 1, the length is 4 - 1 - 1 = 2,
    // which gives `bc`.
    line = m_line.Mid(m_position, m_line.GetLength() - m_position - (m_lineEnded ? 1 : 0));
    m_line.Empty();
    m_position = 0;
    ++m_lineNumber;
    return true;
}

bool CZyvTextStream::ReadChar(wchar_t& unit, CZyvString& error) {
    const std::wstring_view ahead = PeekChars(error);
    if (ahead.empty())
        return false;
    unit = ahead.front();
    SkipChars(1);
    return true;
}

void CZyvTextStream::UnreadChar() {
    // Stepping back works only within the line in `m_line`, because `Refill` overwrites the one
    // before.
    if (ZyvVerify(!m_line.IsEmpty(), kUnreadWithoutLine) && ZyvVerify(m_position > 0, kUnreadAtLineStart))
        --m_position;
}

bool CZyvTextStream::Refill(CZyvString& error) {
    m_position = 0;
    if (!ReadNextLine(m_line, error))
        return false;
    // `ReadNextLine` drops the line end, so character readers get a line feed back here as long as
    // more of the stream follows. Carriage returns before it stay dropped.
    if (!m_stream.IsEof())
        m_line.AppendChar(L'\n');
    return !m_line.IsEmpty();
}

bool CZyvTextStream::ReadNextLine(CZyvString& line, CZyvString& error) {
    line.Empty();
    m_lineEnded = false;
    // `AppendUnits` does not clear this flag on success, so it must be reset for each line.
    m_failed = false;
    CZyvStringA bytes;
    // `DetectEncoding` replaces `Detect`, so it runs only once. Bytes that it read without finding
    // a mark reach `ReadByteLine` as the start of the line.
    if (m_encoding == ZyvTextEncoding::Detect && !DetectEncoding(bytes, error))
        return false;

    switch (m_encoding) {
    case ZyvTextEncoding::Ansi: return ReadCodePageLine(CP_ACP, line, error);
    case ZyvTextEncoding::Utf8: return ReadCodePageLine(CP_UTF8, line, error);
    case ZyvTextEncoding::Bytes: return ReadByteLine(bytes, line, error);
    case ZyvTextEncoding::Utf16Be: return ReadBigEndianLine(line, error);
    case ZyvTextEncoding::Utf16:
    case ZyvTextEncoding::Utf16Le:
    case ZyvTextEncoding::Utf16InMemory: return ReadUnits(line, L'\n', L'\r', error);
    default: m_failed = true; return ZyvReport(kUnknownEncoding);
    }
}

// What turns out to be no mark is left in `bytes`, as the start of the first line.
bool CZyvTextStream::DetectEncoding(CZyvStringA& bytes, CZyvString& error) {
    m_encoding = ZyvTextEncoding::Bytes;
    // Stops at a line feed so as not to read into the second line. Bytes are added singly because
    // the marks differ in length: FF FE matches after two bytes, EF BB BF after three.
    while (bytes.GetLength() < kLongestMark && !bytes.View().ends_with('\n')) {
        // A text shorter than a mark is still a first line; an empty stream is not.
        if (!AppendUnits(bytes, 1, error))
            return !m_failed && !bytes.IsEmpty();
        for (const auto encoding :
             {ZyvTextEncoding::Utf16Le, ZyvTextEncoding::Utf16Be, ZyvTextEncoding::Utf8}) {
            if (bytes.View() == ZyvGetByteOrderMark(encoding)) {
                m_encoding = encoding;
                bytes.Empty();
                return true;
            }
        }
    }
    return true;
}

bool CZyvTextStream::ReadByteLine(CZyvStringA& bytes, CZyvString& line, CZyvString& error) {
    if (!ReadUnits(bytes, '\n', '\r', error))
        return false;
    line = CZyvString(bytes);
    // Each byte gives one character, so a different length means that the conversion failed.
    m_failed = line.GetLength() != bytes.GetLength();
    return !m_failed;
}

bool CZyvTextStream::ReadBigEndianLine(CZyvString& line, CZyvString& error) {
    // The units are still in stream order here, so the line feed to look for is 0x0A00 on a
    // little-endian machine.
    if (!ReadUnits(line, SwapBytes(L'\n'), SwapBytes(L'\r'), error))
        return false;
    std::ranges::transform(line.View(), line.GetBuffer(0), SwapBytes);
    return true;
}

bool CZyvTextStream::ReadCodePageLine(unsigned codePage, CZyvString& line, CZyvString& error) {
    CZyvStringA bytes;
    if (!ReadUnits(bytes, '\n', '\r', error))
        return false;
    m_failed = !ZyvCodePageToString(bytes, bytes.GetLength(), codePage, true, line, error);
    return !m_failed;
}

// Completes the line begun in `units` and drops its line end. False, with `units` empty, when there is no
// line.
template <typename Unit>
bool CZyvTextStream::ReadUnits(CZyvStringT<Unit>& units, Unit lineFeed, Unit carriageReturn,
                               CZyvString& error) {
    // The line feed may already be there from `DetectEncoding`. While `units` is empty, a read is
    // tried even at the end of the stream, and its failure ends the loop.
    while (!units.View().ends_with(lineFeed) && (units.IsEmpty() || !m_stream.IsEof())) {
        if (!AppendUnits(units, CountSafeUnits(m_stream.Peek(), lineFeed), error))
            break;
    }
    // Tested before the line end is removed, so that an empty line, which still has its line feed
    // here, is not taken for the end of the stream.
    if (m_failed || units.IsEmpty()) {
        units.Empty();
        return false;
    }

    auto text = units.View();
    m_lineEnded = text.ends_with(lineFeed);
    if (m_lineEnded) {
        ++m_lineNumber;
        text.remove_suffix(1);
    }
    // Removes all carriage returns at the end, also from a last line without a line feed.
    while (text.ends_with(carriageReturn))
        text.remove_suffix(1);
    units.Truncate(static_cast<int>(text.size()));
    return true;
}

// Appends all `count` units, or none and gives false.
template <typename Unit>
bool CZyvTextStream::AppendUnits(CZyvStringT<Unit>& units, int count, CZyvString& error) {
    const int oldLength = units.GetLength();
    Unit* buffer = units.GetBuffer(oldLength + count);
    if (!buffer) {
        m_failed = true;
        error = ZyvGetErrorText(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }

    const uint32_t size = count * sizeof(Unit);
    uint32_t bytesRead = 0;
    const bool bRead = m_stream.Read(buffer + oldLength, size, bytesRead, error);
    const bool bWhole = bRead && bytesRead == size;
    // Restores the old length unless all units arrived, so half a UTF-16 unit never gets into the
    // line.
    units.ReleaseBuffer(bWhole ? oldLength + count : oldLength);
    // `Read` gives false at the end of the stream as well; only `IsEof` tells the two cases apart.
    if (!bRead)
        m_failed = !m_stream.IsEof();
    else if (!bWhole && oldLength == 0)
        error = L"premature end of file";
    return bWhole;
}

CZyvString ZyvFormatStreamMessage(const CZyvTextStream& stream, const wchar_t* message) {
    // Gives texts such as `a.txt(12): bad value`. The temporary name lives until the call returns.
    return ZyvFormatted(L"%s(%d): %s", stream.GetStream().GetName().GetString(), stream.GetLineNumber(),
                        message);
}
