#include "zyv-lib/portable/io/zyv-text-stream.h"

#include "zyv-lib/portable/text/zyv-string-util.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr ZyvAssertSite kUnknownEncoding{"zyv-file", 5410};
constexpr ZyvAssertSite kUnreadWithoutLine{"zyv-file", 5519};
constexpr ZyvAssertSite kUnreadAtLineStart{"zyv-file", 5520};

constexpr size_t kLongestMark = 3;

// How many bytes can be read without passing a line feed: whole units, and at least one.
size_t CountSafeBytes(std::span<const uint8_t> ahead, std::string_view lineFeed) {
    const size_t unitSize = lineFeed.size();
    const uint8_t first = lineFeed.front();
    const uint8_t last = lineFeed.back();
    size_t count = unitSize;
    while (count + unitSize <= ahead.size() && (ahead[count - unitSize] != first || ahead[count - 1] != last))
        count += unitSize;
    return count;
}

} // namespace

bool CZyvTextStream::ReadLine(CZyvString& line, CZyvString& error) {
    if (m_position >= m_line.GetLength())
        return ReadNextLine(line, error);

    m_lineEnded = m_line.View().ends_with(L'\n');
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
    if (ZyvVerify(!m_line.IsEmpty(), kUnreadWithoutLine) && ZyvVerify(m_position > 0, kUnreadAtLineStart))
        --m_position;
}

bool CZyvTextStream::Refill(CZyvString& error) {
    m_position = 0;
    if (!ReadNextLine(m_line, error))
        return false;
    if (!m_stream.IsEof())
        m_line.AppendChar(L'\n');
    return !m_line.IsEmpty();
}

bool CZyvTextStream::ReadNextLine(CZyvString& line, CZyvString& error) {
    line.Empty();
    m_lineEnded = false;
    m_failed = false;
    std::string bytes;
    if (m_encoding == ZyvTextEncoding::Detect && !DetectEncoding(bytes, error))
        return false;

    switch (m_encoding) {
    case ZyvTextEncoding::Ansi: return ReadCodePageLine(CP_ACP, line, error);
    case ZyvTextEncoding::Utf8: return ReadCodePageLine(CP_UTF8, line, error);
    case ZyvTextEncoding::Bytes: return ReadUnits(1, bytes, line, error);
    case ZyvTextEncoding::Utf16:
    case ZyvTextEncoding::Utf16Le:
    case ZyvTextEncoding::Utf16Be:
    case ZyvTextEncoding::Utf16InMemory: return ReadUnits(sizeof(wchar_t), bytes, line, error);
    default:
        m_failed = true;
        ZyvAssert(kUnknownEncoding, 0, nullptr, false);
        return false;
    }
}

// What turns out to be no mark is left in `bytes`, as the start of the first line.
bool CZyvTextStream::DetectEncoding(std::string& bytes, CZyvString& error) {
    m_encoding = ZyvTextEncoding::Bytes;
    while (bytes.size() < kLongestMark && !bytes.ends_with('\n')) {
        if (!AppendBytes(bytes, 1, error))
            return !m_failed && !bytes.empty();
        for (const auto encoding :
             {ZyvTextEncoding::Utf16Le, ZyvTextEncoding::Utf16Be, ZyvTextEncoding::Utf8}) {
            if (bytes == ZyvGetByteOrderMark(encoding)) {
                m_encoding = encoding;
                bytes.clear();
                return true;
            }
        }
    }
    return true;
}

bool CZyvTextStream::ReadUnits(size_t unitSize, std::string& bytes, CZyvString& line, CZyvString& error) {
    if (!ReadLineBytes(bytes, error))
        return false;
    const int count = static_cast<int>(bytes.size() / unitSize);
    if (m_encoding == ZyvTextEncoding::Utf16Be) {
        for (size_t index = 0; index < bytes.size(); index += unitSize)
            std::swap(bytes[index], bytes[index + 1]);
    }
    wchar_t* units = line.GetBufferSetLength(count);
    m_failed = !units;
    if (m_failed)
        return false;
    if (unitSize == 1)
        ZyvCopyNarrowToWide(bytes.data(), count, units, count);
    else
        memcpy(units, bytes.data(), bytes.size());
    return true;
}

bool CZyvTextStream::ReadCodePageLine(unsigned codePage, CZyvString& line, CZyvString& error) {
    std::string bytes;
    if (!ReadLineBytes(bytes, error))
        return false;
    m_failed =
        !ZyvCodePageToString(bytes.c_str(), static_cast<int>(bytes.size()), codePage, true, line, error);
    return !m_failed;
}

// Completes the line begun in `bytes` and drops its line end. False when there is no line.
bool CZyvTextStream::ReadLineBytes(std::string& bytes, CZyvString& error) {
    const std::string lineFeed = ZyvEncodeNarrowChar('\n', m_encoding);
    while (!bytes.ends_with(lineFeed) && (bytes.empty() || !m_stream.IsEof())) {
        if (!AppendBytes(bytes, CountSafeBytes(m_stream.Peek(), lineFeed), error))
            break;
    }
    if (m_failed || bytes.empty())
        return false;

    m_lineEnded = bytes.ends_with(lineFeed);
    if (m_lineEnded) {
        ++m_lineNumber;
        bytes.resize(bytes.size() - lineFeed.size());
    }
    for (const std::string carriageReturn = ZyvEncodeNarrowChar('\r', m_encoding);
         bytes.ends_with(carriageReturn);)
        bytes.resize(bytes.size() - carriageReturn.size());
    return true;
}

// Appends all `count` bytes, or none and gives false.
bool CZyvTextStream::AppendBytes(std::string& bytes, size_t count, CZyvString& error) {
    const size_t oldSize = bytes.size();
    bytes.resize(oldSize + count);
    uint32_t bytesRead = 0;
    if (!m_stream.Read(bytes.data() + oldSize, count, bytesRead, error))
        m_failed = !m_stream.IsEof();
    else if (bytesRead == count)
        return true;
    else if (oldSize == 0)
        error = L"premature end of file";
    bytes.resize(oldSize);
    return false;
}

CZyvString ZyvFormatStreamMessage(const CZyvTextStream& stream, const wchar_t* message) {
    CZyvString text;
    text.Format(L"%s(%d): %s", stream.GetStream().GetName().GetString(), stream.GetLineNumber(), message);
    return text;
}
