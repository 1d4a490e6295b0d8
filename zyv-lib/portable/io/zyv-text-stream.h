#pragma once

#include "zyv-lib/portable/io/zyv-stream.h"
#include "zyv-lib/portable/io/zyv-text-encoding.h"

#include <string_view>

// Reads lines and UTF-16 units from a byte stream, which it does not own and never reads beyond the current
// line. Every read gives false both at the end of the text and on an error.
class CZyvTextStream {
public:
    CZyvTextStream(CZyvStream& stream, ZyvTextEncoding encoding) : m_stream(stream), m_encoding(encoding) {}
    CZyvTextStream(const CZyvTextStream&) = delete;
    CZyvTextStream& operator=(const CZyvTextStream&) = delete;
    virtual ~CZyvTextStream() = default;

    // The next line, or what `ReadChar` has left of the current one, without its line end.
    bool ReadLine(CZyvString& line, CZyvString& error);

    // The next unit. Any line end comes as one line feed, except one that ends a memory stream.
    bool ReadChar(wchar_t& unit, CZyvString& error);
    // Takes back the last `ReadChar`. It cannot step back into the previous line.
    void UnreadChar();

    // The units that `ReadChar` would give next, up to and including the line feed; empty where it would
    // fail. They stay valid until a later read begins another line.
    std::wstring_view PeekChars(CZyvString& error) {
        if (m_position >= m_line.GetLength() && !Refill(error))
            return {};
        return {m_line.GetString() + m_position, m_line.GetString() + m_line.GetLength()};
    }
    // Consumes the first `count` of the units that `PeekChars` gave.
    void SkipChars(size_t count) { m_position += static_cast<int>(count); }

    // After a read gave false: true for a reading or decoding error, false for the end of the text.
    bool HasFailed() const { return m_failed; }
    bool IsLineEnded() const { return m_lineEnded; }
    // The number of line ends read, so the current line's number once its first unit has been given.
    int GetLineNumber() const { return m_lineNumber; }
    ZyvTextEncoding GetEncoding() const { return m_encoding; }
    CZyvStream& GetStream() const { return m_stream; }

private:
    bool Refill(CZyvString& error);
    bool ReadNextLine(CZyvString& line, CZyvString& error);
    bool DetectEncoding(CZyvStringA& bytes, CZyvString& error);
    bool ReadByteLine(CZyvStringA& bytes, CZyvString& line, CZyvString& error);
    bool ReadBigEndianLine(CZyvString& line, CZyvString& error);
    bool ReadCodePageLine(unsigned codePage, CZyvString& line, CZyvString& error);
    template <typename Unit>
    bool ReadUnits(CZyvStringT<Unit>& units, Unit lineFeed, Unit carriageReturn, CZyvString& error);
    template <typename Unit>
    bool AppendUnits(CZyvStringT<Unit>& units, int count, CZyvString& error);

    CZyvStream& m_stream;
    bool m_lineEnded = false;
    bool m_failed = false;
    ZyvTextEncoding m_encoding;
    CZyvString m_line;
    int m_position = 0;
    int m_lineNumber = 0;
};

// "name(line): message"
CZyvString ZyvFormatStreamMessage(const CZyvTextStream& stream, const wchar_t* message);
