/*
 * Turns a JSON tree into text and escapes strings for it. Write adds the parentheses a value may
 * have and calls WriteBody, which each kind overrides; containers call Write on their children and
 * pass the indentation depth down. The first write that fails ends the whole run with false, and
 * what was written before it is not taken back. Escaping uses the table the reader uses, and Quote
 * and the string's WriteBody choose forms that the reader turns back into the same text.
 */
#include "zyv-lib/portable/json/zyv-json-writer.h"

#include "zyv-lib/portable/io/zyv-text-writer.h"
#include "zyv-lib/portable/json/zyv-json-syntax.h"
#include "zyv-lib/portable/json/zyv-json-value.h"
#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr ZyvAssertSite kWriteUnsetString{"zyv-json", 1568};
constexpr ZyvAssertSite kWriteUnsetNumber{"zyv-json", 1822};
constexpr ZyvAssertSite kNulInText{"zyv-json", 2319};

constexpr int kIndentWidth = 3;
constexpr int kMaxDecimals = 14;

void AppendUnitEscape(std::wstring& out, wchar_t unit) {
    out += L"\\u";
    // Goes from the highest four bits down, so 0x00E9 gives 0, 0, E, 9. All four digits are
    // needed: the reader accepts fewer, but would then take a following letter such as a for
    // another digit.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += L"0123456789ABCDEF"[(unit >> shift) & 0xF];
}

void AppendEscaped(std::wstring& out, wchar_t unit) {
    if (unit == L'\0')
        ZyvReport(kNulInText);
    const auto* escape = std::ranges::find(kZyvJsonEscapes, unit, &ZyvJsonEscape::raw);
    if (escape != std::end(kZyvJsonEscapes))
        out += {L'\\', escape->letter};
    else if (unit < L' ' || unit > kZyvLastAscii || unit == L'<' || unit == L'>')
        AppendUnitEscape(out, unit);
    else
        out += unit;
}

// Whether the text is a letter followed by letters and digits, none of which needs an escape.
bool IsPlainIdentifier(std::wstring_view text) {
    // An underscore does not count, although the reader takes it as part of a word, so a_b is
    // written in quotes. A letter outside ASCII fails the second test even in front.
    return !text.empty() && ZyvIsAlphaW(text.front()) &&
           std::ranges::all_of(text, [](wchar_t unit) { return unit <= kZyvLastAscii && ZyvIsAlnumW(unit); });
}

// Differs from ZyvJsonEscapeText where the reader would not give the same text back.
CZyvString Quote(std::wstring_view text, wchar_t quote) {
    std::wstring out(1, quote);
    for (size_t index = 0; index < text.size(); ++index) {
        const wchar_t unit = text[index];
        const wchar_t next = index + 1 < text.size() ? text[index + 1] : L'\0';
        if (unit == L'\'' && quote == L'\'')
            AppendUnitEscape(out, unit);
        else if (IS_HIGH_SURROGATE(unit) && !IS_LOW_SURROGATE(next))
            out += unit; // half a pair is a syntax error when it is escaped
        else
            AppendEscaped(out, unit);
    }
    out += quote;
    return CZyvString(out);
}

CZyvString DoubleToText(double value) {
    // JSON has no word for infinity, but this reads back as it.
    if (std::isinf(value))
        return value < 0 ? L"-1.0e+999" : L"1.0e+999";
    return ZyvDoubleToString(value, kMaxDecimals);
}

bool WriteIndent(CZyvTextWriter& writer, int depth, CZyvString& error) {
    return writer.Write(CZyvString(L' ', kIndentWidth * depth), error);
}

} // namespace

CZyvString ZyvJsonEscapeString(const CZyvString& text) {
    std::wstring escaped;
    for (const wchar_t unit : text.View())
        AppendEscaped(escaped, unit);
    // An escape takes at least two units for one, so equal lengths mean that nothing was escaped
    // and the original will do.
    return escaped.size() == text.View().size() ? text : CZyvString(escaped);
}

CZyvString ZyvJsonEscapeText(const CZyvString& text, bool& bNeedsQuotes) {
    // Judges the unescaped text. The words true, false and null count as plain here; the string's
    // WriteBody looks for them itself.
    bNeedsQuotes = !text.IsEmpty() && !IsPlainIdentifier(text.View());
    return ZyvJsonEscapeString(text);
}

bool CZyvJsonValue::Write(CZyvTextWriter& writer, int depth, CZyvString& error) const {
    if (!m_parenthesized)
        return WriteBody(writer, depth, error);
    return writer.Write(L"(", error) && WriteBody(writer, depth, error) && writer.Write(L")", error);
}

bool CZyvJsonString::WriteBody(CZyvTextWriter& writer, int, CZyvString& error) const {
    if (!ZyvVerify(!IsEmpty(), kWriteUnsetString))
        return false;
    const std::wstring_view text = m_text.View();
    // A word true that is not marked as a literal gets quotes, or it would be read back as the
    // literal. A bare word whose text is no plain identifier gets them too.
    const bool bare = !m_quoted && IsPlainIdentifier(text) && (m_literal || !ZyvJsonIsLiteralWord(text));
    return writer.Write(bare ? m_text : Quote(text, m_quote), error);
}

bool CZyvJsonNumber::WriteBody(CZyvTextWriter& writer, int, CZyvString& error) const {
    return ZyvVerify(!IsEmpty(), kWriteUnsetNumber) &&
           writer.Write(m_isDouble ? DoubleToText(m_double) : CZyvString(std::to_string(m_int64).c_str()),
                        error);
}

bool CZyvJsonArray::WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const {
    if (!writer.Write(m_argumentList ? L"( " : L"[ ", error))
        return false;
    bool first = true;
    for (const CZyvJsonValue* item : m_items) {
        // The exchange has to come first in the test, as it clears the flag on the first item,
        // which gets no comma.
        if (!std::exchange(first, false) && !writer.Write(L", ", error))
            return false;
        // An empty slot writes nothing but keeps its comma: 1, null pointer, 2 gives [ 1, , 2 ].
        // Items get the array's own depth, since the array starts no new line.
        if (item && !item->Write(writer, depth, error))
            return false;
    }
    return writer.Write(m_argumentList ? L" )" : L" ]", error);
}

bool CZyvJsonProperty::Write(CZyvTextWriter& writer, int depth, CZyvString& error) const {
    return m_name.Write(writer, depth, error) && writer.Write(L": ", error) &&
           (!GetValue() || GetValue()->Write(writer, depth, error));
}

bool CZyvJsonObject::WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const {
    // The brace is not indented, because it follows a property name or other text on the same
    // line.
    if (!writer.WriteLine(L"{", error))
        return false;
    for (const CZyvJsonProperty* property : m_properties) {
        // Comparing pointers finds the last property even when names repeat. At depth 1 the
        // properties are indented by 6 spaces and the closing brace by 3; the line is left open
        // behind that brace, so the parent can add its comma.
        if (!WriteIndent(writer, depth + 1, error) || !property->Write(writer, depth + 1, error) ||
            !writer.WriteLine(property == m_properties.GetTail() ? L"" : L",", error))
            return false;
    }
    return WriteIndent(writer, depth, error) && writer.Write(L"}", error);
}

bool CZyvJsonNew::WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const {
    // The argument list brings its own parentheses, so a name F with 1 and 2 gives new F( 1, 2 ).
    return writer.Write(L"new ", error) && m_name.Write(writer, depth, error) &&
           m_arguments.Write(writer, depth, error);
}
