#pragma once

#include "zyv-lib/portable/io/zyv-stream.h"
#include "zyv-lib/portable/io/zyv-text-encoding.h"

#include <array>
#include <string_view>

// Writes text to a byte stream, which it does not own. An encoding's byte-order mark goes before the first
// text or character.
class CZyvTextWriter {
public:
    using LineEnd = std::array<char, 2>; // a zero ends it early
    static constexpr LineEnd kCrLf{'\r', '\n'};
    static constexpr LineEnd kLf{'\n', '\0'};

    CZyvTextWriter(CZyvStream& stream, ZyvTextEncoding encoding, LineEnd lineEnd = kCrLf)
        : m_stream(stream), m_encoding(encoding), m_lineEnd(lineEnd) {}

    bool Write(const CZyvString& text, CZyvString& error);
    // Adds the line end, unless the text ends with a line feed.
    bool WriteLine(const CZyvString& text, CZyvString& error);
    bool WriteChar(char character, CZyvString& error);
    // Does nothing when the mark has been written or the encoding has none.
    bool WriteBom(CZyvString& error);

private:
    bool WriteBytes(std::string_view bytes, CZyvString& error);

    CZyvStream& m_stream;
    ZyvTextEncoding m_encoding;
    bool m_bomWritten = false;
    LineEnd m_lineEnd;
};
