#pragma once

#include "zyv-lib/portable/io/zyv-text-stream.h"
#include "zyv-lib/portable/json/zyv-json-number.h"
#include "zyv-lib/portable/text/zyv-char-class.h"

#include <string>

// The tokens of the JSON reader. It looks ahead within the stream's current line and consumes only what it
// takes, so the stream always stands directly behind the last token.
//
// An operation that fails has either set the error text or met the end of the text.
class CZyvJsonScanner {
public:
    static constexpr int kEnd = -1;

    CZyvJsonScanner(CZyvTextStream& stream, CZyvString& error) : m_stream(stream), m_error(error) {}

    static bool IsQuote(int character) { return character == L'"' || character == L'\''; }
    static bool IsStringStart(int character) {
        return IsQuote(character) || character == L'_' || (character != kEnd && ZyvIsAlphaW(character));
    }
    static bool IsNumberStart(int character) {
        return character == L'+' || character == L'-' || (character != kEnd && ZyvIsDigitW(character));
    }

    // The next character, or kEnd.
    int Peek() {
        const std::wstring_view ahead = m_stream.PeekChars(m_error);
        return ahead.empty() ? kEnd : ahead.front();
    }
    // Consumes the next character if it is this one.
    bool Accept(wchar_t character) {
        if (Peek() != character)
            return false;
        m_stream.SkipChars(1);
        return true;
    }
    // The same, but any other character is a syntax error.
    bool Expect(wchar_t character, const wchar_t* verb = L"expected");

    // Stops before the next character that is not white space.
    bool SkipWhitespace() {
        int next = Peek();
        for (; next == L' ' || next == L'\n' || next == L'\t' || next == L'\r'; next = Peek())
            m_stream.SkipChars(1);
        return next != kEnd;
    }
    // These stand at the first character of their token. What they give is valid until the next operation.
    std::wstring_view ReadWord();
    bool ReadQuoted(wchar_t quote, std::wstring_view& text);
    bool ReadNumber(ZyvJsonNumberText& number);
    // Stands behind the backslash.
    bool ReadEscape(wchar_t& unit);

    // Whether the text seems to end because it cannot be read.
    bool HasStreamFailed() const { return m_stream.HasFailed(); }
    // Sets the text of a syntax error and gives false.
    bool Fail(const wchar_t* complaint);

private:
    bool AppendEscaped();
    bool ReadHexUnit(wchar_t& unit);

    CZyvTextStream& m_stream;
    CZyvString& m_error;
    std::wstring m_unescaped;
};
