/*
 * Reads JSON by recursive descent: the first character of a value decides which `Read` takes over,
 * and containers come back to `ReadValue` for what they hold. The `Parse` methods and
 * `ZyvJsonParseValue` each build a `CZyvJsonReader` for one call; the position stays in the
 * stream, so calls can follow one another. A failure passes up through the callers as false or a
 * null pointer, and syntax errors are worded through the scanner's `Fail`. `ReadValue` skips no
 * white space ahead of a value, so `ZyvJsonParseStream` does that first.
 */
#include "zyv-lib/portable/json/zyv-json-reader.h"

#include "zyv-lib/portable/io/zyv-mem-stream.h"
#include "zyv-lib/portable/json/zyv-json-scanner.h"
#include "zyv-lib/portable/json/zyv-json-syntax.h"

#include <array>

namespace {

constexpr ZyvAssertSite kStringParsedTwice{"zyv-json", 1482};
constexpr ZyvAssertSite kNumberParsedTwice{"zyv-json", 1704};

// Names and short values repeat from one object to the next. Sharing their blocks saves most of the
// allocations for texts, which are what parsing spends its time on.
class CRecentTexts {
public:
    // Each slot holds the last text that fell into it: "id" hashes to 105 * 31 + 100 = 3355, which
    // is slot 53. Texts of more than 32 units bypass the slots.
    void Assign(CZyvString& target, std::wstring_view text) {
        if (text.size() > kMaxLength) {
            target = CZyvString(text);
            return;
        }
        uint32_t hash = 0;
        for (const wchar_t unit : text)
            hash = hash * kHashFactor + unit;
        CZyvString& recent = m_texts[hash % m_texts.size()];
        // Different texts can fall into one slot, so the text itself is compared.
        if (recent.View() != text)
            recent = CZyvString(text);
        target = recent;
    }

private:
    static constexpr size_t kMaxLength = 32;
    static constexpr size_t kSlotCount = 127;
    static constexpr uint32_t kHashFactor = 31;

    std::array<CZyvString, kSlotCount> m_texts;
};

} // namespace

// The grammar, for one call. Each `Read` stands at the first character of what it reads; `depth` is the
// number of containers around that.
class CZyvJsonReader {
public:
    CZyvJsonReader(CZyvTextStream& stream, bool bKeep, CZyvString& error)
        : m_scanner(stream, error), m_keep(bKeep) {}

    bool ReadValue(CZyvJsonValuePtr& value, int depth);
    bool Read(CZyvJsonString& string, int depth);
    bool Read(CZyvJsonNumber& number, int depth);
    bool Read(CZyvJsonArray& array, int depth);
    bool Read(CZyvJsonObject& object, int depth);
    bool Read(CZyvJsonProperty& property, int depth);
    bool Read(CZyvJsonNew& form, int depth);

private:
    template <typename Value>
    std::unique_ptr<Value> Make(int depth) {
        auto value = std::make_unique<Value>();
        // The move is needed: the conditional operator would copy the pointer, which
        // `std::unique_ptr` does not allow. A value that failed is deleted here, with all it has
        // read so far.
        return Read(*value, depth) ? std::move(value) : nullptr;
    }

    std::unique_ptr<CZyvJsonNumber> MakeNumber(int depth) {
        // Not through `Make`, because a number's room comes from the reader's blocks, which
        // outlive the reader while a number in them does.
        std::unique_ptr<CZyvJsonNumber> number(new (m_numberBlocks) CZyvJsonNumber);
        return Read(*number, depth) ? std::move(number) : nullptr;
    }

    CZyvJsonValuePtr MakeValue(int depth);
    CZyvJsonValuePtr MakeStringOrNew(int depth);
    bool Open(wchar_t bracket, int depth);
    bool ExpectStringStart(const wchar_t* complaint);

    CZyvJsonScanner m_scanner;
    // When false, items and properties are still read and checked, then dropped.
    bool m_keep;
    CRecentTexts m_recentTexts;
    CZyvJsonNumberBlocks m_numberBlocks;
};

bool CZyvJsonReader::ReadValue(CZyvJsonValuePtr& value, int depth) {
    if (m_scanner.Peek() == CZyvJsonScanner::kEnd)
        return false;
    const bool parenthesized = m_scanner.Accept(L'(');
    CZyvJsonValuePtr result = MakeValue(depth);
    // `value` is set only once the closing parenthesis has been read, so a failure leaves the
    // caller's value as it was.
    if (!result || (parenthesized && !m_scanner.Accept(L')')))
        return false;
    if (parenthesized)
        result->SetParenthesized();
    value = std::move(result);
    return true;
}

CZyvJsonValuePtr CZyvJsonReader::MakeValue(int depth) {
    const int first = m_scanner.Peek();
    if (first == L'[')
        return Make<CZyvJsonArray>(depth);
    if (first == L'{')
        return Make<CZyvJsonObject>(depth);
    if (CZyvJsonScanner::IsStringStart(first))
        return MakeStringOrNew(depth);
    if (CZyvJsonScanner::IsNumberStart(first))
        return MakeNumber(depth);
    // The end of the text is no syntax error, so it gets no message.
    if (first != CZyvJsonScanner::kEnd)
        m_scanner.Fail(L"expected value");
    return nullptr;
}

// `new` is first read as a bare word, and what follows decides: in `new Date(0)` another string
// starts, so a `CZyvJsonNew` is made; in `[new, 1]` the comma leaves it a string.
CZyvJsonValuePtr CZyvJsonReader::MakeStringOrNew(int depth) {
    auto string = Make<CZyvJsonString>(depth);
    if (!string || string->m_quoted || string->m_text.View() != L"new")
        return string;
    // The word alone at the very end is taken as it is; white space behind it means a value was cut short.
    if (m_scanner.Peek() == CZyvJsonScanner::kEnd)
        return m_scanner.HasStreamFailed() ? nullptr : std::move(string);
    if (!m_scanner.SkipWhitespace())
        return nullptr;
    if (CZyvJsonScanner::IsStringStart(m_scanner.Peek()))
        return Make<CZyvJsonNew>(depth);
    return string;
}

bool CZyvJsonReader::Read(CZyvJsonString& string, int) {
    const int first = m_scanner.Peek();
    if (first == CZyvJsonScanner::kEnd)
        return false;
    std::wstring_view text;
    if (CZyvJsonScanner::IsQuote(first)) {
        if (!m_scanner.ReadQuoted(static_cast<wchar_t>(first), text))
            return false;
        string.m_quote = static_cast<wchar_t>(first);
        string.m_quoted = true;
    } else {
        text = m_scanner.ReadWord();
        // Only a bare word can be a literal: "true" in quotes stays a plain string.
        string.m_literal = ZyvJsonIsLiteralWord(text);
    }
    m_recentTexts.Assign(string.m_text, text);
    // Set last, so a failed read leaves the kind as it was.
    string.m_kind = ZyvJsonKind::String;
    return true;
}

bool CZyvJsonReader::Read(CZyvJsonNumber& number, int) {
    ZyvJsonNumberText text;
    if (!m_scanner.ReadNumber(text))
        return false;
    number.m_isDouble = text.IsDouble();
    if (number.m_isDouble) {
        text.ToDouble(number.m_double);
    } else {
        number.m_int64 = text.ToInteger();
        // Keeps the low 32 bits: 4294967297 gives 1.
        number.m_int32 = static_cast<int>(number.m_int64);
    }
    number.m_kind = ZyvJsonKind::Number;
    return true;
}

bool CZyvJsonReader::Read(CZyvJsonArray& array, int depth) {
    if (!Open(array.m_argumentList ? L'(' : L'[', depth))
        return false;
    // Tells a comma that separates from one that stands for an empty item: `[1,,2]` has three
    // items with an empty one in the middle, `[1,]` has one, and `[,]` has one empty item.
    bool afterValue = false;
    while (m_scanner.SkipWhitespace()) {
        if (m_scanner.Accept(array.m_argumentList ? L')' : L']'))
            return true;
        CZyvJsonValuePtr item;
        if (m_scanner.Accept(L',')) {
            if (std::exchange(afterValue, false))
                continue;
            item = std::make_unique<CZyvJsonValue>();
        } else {
            if (!ReadValue(item, depth + 1))
                return false;
            afterValue = true;
        }
        if (m_keep && !array.Append(std::move(item)))
            return false;
    }
    return false;
}

bool CZyvJsonReader::Read(CZyvJsonObject& object, int depth) {
    if (!Open(L'{', depth))
        return false;
    while (m_scanner.SkipWhitespace()) {
        if (m_scanner.Accept(L'}'))
            return true;
        // Commas are passed over wherever they stand between properties, so `{,a:1,,}` has one
        // property.
        if (m_scanner.Accept(L','))
            continue;
        if (!ExpectStringStart(L"expected property name"))
            return false;
        // The object's own depth: the property adds one for its value, as an array does for its
        // items.
        auto property = Make<CZyvJsonProperty>(depth);
        if (!property || (m_keep && !object.Append(std::move(property))))
            return false;
    }
    return false;
}

bool CZyvJsonReader::Read(CZyvJsonProperty& property, int depth) {
    if (!Read(property.m_name, depth) || !m_scanner.SkipWhitespace() || !m_scanner.Expect(L':') ||
        !m_scanner.SkipWhitespace())
        return false;
    // Only the word new can turn out to be more than a string.
    if (const int first = m_scanner.Peek(); CZyvJsonScanner::IsStringStart(first) && first != L'n')
        return Read(property.m_stringValue.emplace(), depth + 1);
    return ReadValue(property.m_value, depth + 1);
}

// Starts at the name, behind the word `new`. The arguments are read at the form's own depth, so
// the two count as one level, and the parentheses are required even when empty.
bool CZyvJsonReader::Read(CZyvJsonNew& form, int depth) {
    return ExpectStringStart(L"expected object name") && Read(form.m_name, depth) &&
           m_scanner.SkipWhitespace() && Read(form.m_arguments, depth);
}

bool CZyvJsonReader::Open(wchar_t bracket, int depth) {
    // Depths 0 to 511 pass, so the 513th container inside one another fails.
    return m_scanner.Expect(bracket) && (depth < kZyvJsonMaxDepth || m_scanner.Fail(L"nesting too deep"));
}

bool CZyvJsonReader::ExpectStringStart(const wchar_t* complaint) {
    const int first = m_scanner.Peek();
    return first != CZyvJsonScanner::kEnd &&
           (CZyvJsonScanner::IsStringStart(first) || m_scanner.Fail(complaint));
}

bool CZyvJsonString::Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) {
    // The check comes first, so a string that was read before is left untouched.
    return ZyvVerify(IsEmpty(), kStringParsedTwice) &&
           CZyvJsonReader(stream, bKeep, error).Read(*this, depth);
}

bool CZyvJsonNumber::Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) {
    return ZyvVerify(IsEmpty(), kNumberParsedTwice) &&
           CZyvJsonReader(stream, bKeep, error).Read(*this, depth);
}

bool CZyvJsonArray::Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) {
    return CZyvJsonReader(stream, bKeep, error).Read(*this, depth);
}

bool CZyvJsonObject::Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) {
    return CZyvJsonReader(stream, bKeep, error).Read(*this, depth);
}

bool CZyvJsonProperty::Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) {
    return ZyvVerify(m_name.IsEmpty(), kStringParsedTwice) &&
           CZyvJsonReader(stream, bKeep, error).Read(*this, depth);
}

bool CZyvJsonNew::Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) {
    return ZyvVerify(m_name.IsEmpty(), kStringParsedTwice) &&
           CZyvJsonReader(stream, bKeep, error).Read(*this, depth);
}

bool ZyvJsonParse(const CZyvString& text, CZyvJsonValuePtr& value, CZyvString& error) {
    // The line feed makes the last line count in error texts.
    const CZyvString lines = text + L'\n';
    // `stream` refers to `memory`, so it is declared after it and destroyed first.
    CZyvMemStream memory;
    memory.SetBlock(lines.GetString(), lines.GetLength() * sizeof(wchar_t));
    CZyvTextStream stream(memory, ZyvTextEncoding::Utf16InMemory);
    return ZyvJsonParseStream(stream, value, error);
}

bool ZyvJsonParseStream(CZyvTextStream& stream, CZyvJsonValuePtr& value, CZyvString& error) {
    if (ZyvJsonSkipWhitespace(stream, error))
        return ZyvJsonParseValue(stream, value, true, 0, error);
    // Only a text that really ended is called empty; a reading error keeps its own message.
    if (!stream.HasFailed())
        error = L"empty";
    return false;
}

bool ZyvJsonParseValue(CZyvTextStream& stream, CZyvJsonValuePtr& value, bool bKeep, int depth,
                       CZyvString& error) {
    return CZyvJsonReader(stream, bKeep, error).ReadValue(value, depth);
}

bool ZyvJsonSkipWhitespace(CZyvTextStream& stream, CZyvString& error) {
    return CZyvJsonScanner(stream, error).SkipWhitespace();
}

bool ZyvJsonReadEscape(CZyvTextStream& stream, wchar_t& unit, CZyvString& error) {
    return CZyvJsonScanner(stream, error).ReadEscape(unit);
}
