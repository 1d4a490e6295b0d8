/*
 * Cuts words, numbers and quoted strings out of the text in front of the stream. The readers peek
 * at the rest of the current line, shorten a copy of that view with the Take helpers and then skip
 * on the stream just what was taken. Malformed input goes through Fail, while text that ends
 * inside a token gives false without a syntax message, so a caller can tell the two apart. The
 * views handed out point into the stream's line or into m_unescaped, which the next quoted string
 * overwrites.
 */
#include "zyv-lib/portable/json/zyv-json-scanner.h"

#include "zyv-lib/portable/json/zyv-json-syntax.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr int kMaxHexDigits = 4;

// Cuts the leading units that pass the test off the text.
template <typename Test>
std::wstring_view TakeWhile(std::wstring_view& text, Test test) {
    const std::wstring_view run(text.begin(), std::ranges::find_if_not(text, test));
    text.remove_prefix(run.size());
    return run;
}

std::wstring_view TakeDigits(std::wstring_view& text) {
    return TakeWhile(text, [](wchar_t unit) { return unit >= L'0' && unit <= L'9'; });
}

bool Take(std::wstring_view& text, wchar_t unit) {
    const bool found = text.starts_with(unit);
    if (found)
        text.remove_prefix(1);
    return found;
}

// True for a minus.
bool TakeSign(std::wstring_view& text) {
    // A plus ends the test at once, so of +-5 only the plus is taken, and the minus left over
    // makes the number fail for want of digits.
    return !Take(text, L'+') && Take(text, L'-');
}

// Null for a well-formed number, else what is wrong with it.
const wchar_t* TakeNumber(std::wstring_view& text, ZyvJsonNumberText& number) {
    number.negative = TakeSign(text);
    number.integer = TakeDigits(text);
    if (Take(text, L'.')) {
        number.fraction = TakeDigits(text);
        if (number.fraction.empty())
            return L"expected fraction part of a floating point number";
    }
    if (Take(text, L'e') || Take(text, L'E')) {
        number.negativeExponent = TakeSign(text);
        number.exponent = TakeDigits(text);
        if (number.exponent.empty())
            return L"expected exponent";
    }
    return number.IsDouble() || !number.integer.empty() ? nullptr : L"expected number";
}

} // namespace

bool CZyvJsonScanner::Expect(wchar_t character, const wchar_t* verb) {
    return Peek() != kEnd && (Accept(character) || Fail(CZyvString(verb) + L" '" + character + L'\''));
}

// Every line but the last ends with a line feed, so neither a word nor a number goes on in the next.
std::wstring_view CZyvJsonScanner::ReadWord() {
    std::wstring_view ahead = m_stream.PeekChars(m_error);
    const std::wstring_view word =
        TakeWhile(ahead, [](wchar_t unit) { return unit == L'_' || ZyvIsAlnumW(unit); });
    m_stream.SkipChars(word.size());
    return word;
}

bool CZyvJsonScanner::ReadNumber(ZyvJsonNumberText& number) {
    const std::wstring_view ahead = m_stream.PeekChars(m_error);
    std::wstring_view rest = ahead;
    const wchar_t* complaint = TakeNumber(rest, number);
    // Skipped even when there is a complaint, so the message is made with the stream behind the
    // accepted part.
    m_stream.SkipChars(ahead.size() - rest.size());
    // For 1.x the message is set. For 1. at the very end of the text nothing is left in rest, and
    // as the number may just be cut short, the result is false without a message.
    return !complaint || (!rest.empty() && Fail(complaint));
}

bool CZyvJsonScanner::ReadQuoted(wchar_t quote, std::wstring_view& text) {
    Accept(quote);
    m_unescaped.clear();
    for (;;) {
        std::wstring_view ahead = m_stream.PeekChars(m_error);
        if (ahead.empty())
            return false;
        const std::wstring_view run =
            TakeWhile(ahead, [quote](wchar_t unit) { return unit != quote && unit != L'\\'; });
        m_stream.SkipChars(run.size() + (ahead.empty() ? 0 : 1));
        if (ahead.starts_with(quote)) {
            // Most strings are one run, which needs no copy.
            text = m_unescaped.empty() ? run : std::wstring_view(m_unescaped.append(run));
            return true;
        }
        // Reached at an escape or at the end of a line, since a string may span lines. Once
        // something is stored here, the closing run is appended too and the caller gets the buffer
        // instead of the line.
        m_unescaped.append(run);
        if (!ahead.empty() && !AppendEscaped())
            return false;
    }
}

bool CZyvJsonScanner::AppendEscaped() {
    wchar_t unit = 0;
    if (!ReadEscape(unit))
        return false;
    if (IS_HIGH_SURROGATE(unit)) {
        m_unescaped += unit;
        if (!Expect(L'\\', L"expecting") || !ReadEscape(unit))
            return false;
        // A text that ends here may have been cut inside the second escape's digits.
        if (!IS_LOW_SURROGATE(unit))
            return Peek() != kEnd && Fail(L"expecting second part of UTF16 surrogate pair");
    }
    m_unescaped += unit;
    return true;
}

bool CZyvJsonScanner::ReadEscape(wchar_t& unit) {
    wchar_t letter = 0;
    if (!m_stream.ReadChar(letter, m_error))
        return false;
    if (letter == L'u' || letter == L'U')
        return ReadHexUnit(unit);
    // The table has no single quote, so a backslash before one is a wrong escape even in a
    // single-quoted string.
    const auto* escape = std::ranges::find(kZyvJsonEscapes, letter, &ZyvJsonEscape::letter);
    if (escape == std::end(kZyvJsonEscapes))
        return Fail(L"wrong escape sequence");
    unit = escape->raw;
    return true;
}

bool CZyvJsonScanner::ReadHexUnit(wchar_t& unit) {
    const std::wstring_view ahead = m_stream.PeekChars(m_error);
    std::wstring_view candidates = ahead.substr(0, kMaxHexDigits);
    const std::wstring_view digits =
        TakeWhile(candidates, [](wchar_t digit) { return ZyvDigitValue(digit, 16) >= 0; });
    if (digits.empty())
        return !ahead.empty() && Fail(L"expected hex char code");
    m_stream.SkipChars(digits.size());
    // One to four digits are accepted, so the value fits 16 bits: 00e9 gives 0, 0, 14 and then 14
    // * 16 + 9 = 233, while 41 before a closing quote gives 65.
    unit = 0;
    for (const wchar_t digit : digits)
        unit = static_cast<wchar_t>(unit * 16 + ZyvDigitValue(digit, 16));
    return true;
}

bool CZyvJsonScanner::Fail(const wchar_t* complaint) {
    return ZyvFail(m_error, ZyvFormatStreamMessage(m_stream, CZyvString(L"wrong format: ") + complaint));
}
