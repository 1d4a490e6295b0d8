/*
 * Turns UTF-16 text into the bytes of one encoding and hands them to the stream. `Write` converts
 * whole texts and `WriteChar` single characters, and `WriteLine` is built from both. The only
 * state that changes is whether the byte-order mark has been dealt with.
 */
#include "zyv-lib/portable/io/zyv-text-writer.h"

#include "zyv-lib/portable/text/zyv-string-util.h"

#include <windows.h>

#include <string>

namespace {

constexpr ZyvAssertSite kBigEndianText{"zyv-file", 5689};
constexpr ZyvAssertSite kEncodingNotWritable{"zyv-file", 5707};

// The bytes of one unit that holds the character.
std::string EncodeChar(char character, ZyvTextEncoding encoding) {
    // Only an ASCII character comes out right in every encoding: the other byte of its UTF-16 unit
    // is zero, and UTF-8 takes it as it is.
    switch (encoding) {
    case ZyvTextEncoding::Utf16:
    case ZyvTextEncoding::Utf16Le: return {character, '\0'};
    case ZyvTextEncoding::Utf16Be: return {'\0', character};
    default: return {character};
    }
}

} // namespace

bool CZyvTextWriter::Write(const CZyvString& text, CZyvString& error) {
    switch (m_encoding) {
    case ZyvTextEncoding::Bytes: return WriteBytes(CZyvStringA(text).View(), error);
    case ZyvTextEncoding::Ansi: return WriteBytes(ZyvStringToCodePage(text, CP_ACP).View(), error);
    case ZyvTextEncoding::Utf8: return WriteBom(error) && WriteBytes(ZyvStringToUtf8(text).View(), error);
    case ZyvTextEncoding::Utf16:
    case ZyvTextEncoding::Utf16Le:
        // `GetLength` counts units and the stream takes bytes: "ab" gives 4.
        return WriteBom(error) && m_stream.Write(text.GetString(), text.GetLength() * sizeof(wchar_t), error);
    case ZyvTextEncoding::Utf16Be: ZyvAssert(kBigEndianText); return false;
    default: return ZyvReport(kEncodingNotWritable);
    }
}

bool CZyvTextWriter::WriteLine(const CZyvString& text, CZyvString& error) {
    if (!Write(text, error))
        return false;
    // "a\n" stays as it is, even when the line end is CR LF.
    if (text.View().ends_with(L'\n'))
        return true;
    for (const char character : m_lineEnd) {
        if (character == '\0')
            break;
        if (!WriteChar(character, error))
            return false;
    }
    return true;
}

bool CZyvTextWriter::WriteChar(char character, CZyvString& error) {
    return WriteBom(error) && WriteBytes(EncodeChar(character, m_encoding), error);
}

bool CZyvTextWriter::WriteBom(CZyvString& error) {
    const std::string_view mark = ZyvGetByteOrderMark(m_encoding);
    // A failed write leaves the flag unset, so the next call tries the mark again.
    if (!m_bomWritten)
        m_bomWritten = mark.empty() || WriteBytes(mark, error);
    return m_bomWritten;
}

bool CZyvTextWriter::WriteBytes(std::string_view bytes, CZyvString& error) {
    return m_stream.Write(bytes.data(), bytes.size(), error);
}
