// Tests, searches and escaping.
#include "zyv-lib/portable/text/zyv-string-util.h"

#include "zyv-lib/portable/text/zyv-char-class.h"

#include <windows.h>
#include <objbase.h>

#include <wchar.h>

namespace {

constexpr ZyvAssertSite kNoGuid{"zyv-string-util", __LINE__};

// Limits the input bytes, not the output: 4096 bytes of 0xE9 become 24576 characters.
constexpr int kMaxBytesShown = 4096;

// The result is pure ASCII, and so serves either width.
template <class T>
CZyvStringA Escape(std::basic_string_view<T> text) {
    CZyvStringA escaped;
    escaped.Preallocate(kMaxBytesShown);
    // The unsigned type keeps high bytes positive, so 0xE9 is written as 233 and not as -23.
    for (const std::make_unsigned_t<T> unit : text) {
        if (unit == '\t')
            escaped += "\\t";
        else if (unit == '\r')
            escaped += "\\r";
        else if (unit == '\n' || (unit >= ' ' && unit <= kZyvLastAscii))
            escaped += static_cast<char>(unit);
        else
            escaped.AppendFormat("&#%d;", unit);
    }
    return escaped;
}

} // namespace

bool ZyvStartsWith(const CZyvString& text, const wchar_t* prefix) {
    // A null prefix has length 0 and matches every text.
    return text.View().starts_with(std::wstring_view(prefix, CZyvString::StringLength(prefix)));
}

bool ZyvStartsWithNoCase(const CZyvString& text, const wchar_t* prefix) {
    const int length = CZyvString::StringLength(prefix);
    // The test for length 0 also keeps a null prefix away from _wcsnicmp.
    return length == 0 || (length <= text.GetLength() && _wcsnicmp(text, prefix, length) == 0);
}

bool ZyvEqualsCounted(const CZyvString& text, int count, const wchar_t* other) {
    // With the lengths known to be equal, the prefix test compares exactly `count` characters. For
    // "abcdef" and 3, "abc" matches but "ab" does not.
    return CZyvString::StringLength(other) == count && ZyvStartsWith(text, other);
}

int ZyvFindCharOf(const CZyvString& text, const wchar_t* set, int index, bool bBackwards) {
    // A negative index would turn into a huge unsigned position, and a backward search would then
    // start at the end of the text.
    if (!set || index < 0)
        return -1;
    const std::wstring_view view = text.View();
    // The character at the index itself is included. For "a/b/c", the set "/" and index 2, the
    // result is 1 backwards and 3 forwards.
    const size_t found = bBackwards ? view.find_last_of(set, index) : view.find_first_of(set, index);
    return found == view.npos ? -1 : static_cast<int>(found);
}

CZyvString& ZyvMakeLower(CZyvString& text) {
    return text.MakeLower();
}

CZyvStringA ZyvNewGuidString() {
    GUID guid{};
    if (const HRESULT hr = CoCreateGuid(&guid); FAILED(hr))
        AtlThrow(hr, kNoGuid);
    // The size of the narrow literal counts its characters and the zero, which makes 39 wide
    // units: 36 for the GUID, two braces and the terminator.
    wchar_t text[sizeof("{00000000-0000-0000-0000-000000000000}")];
    StringFromGUID2(guid, text, ARRAYSIZE(text));
    return CZyvStringA(text);
}

CZyvString ZyvEscapeForDisplay(const CZyvString& text) {
    return CZyvString(Escape(text.View()));
}

CZyvStringA ZyvEscapeForDisplayA(const CZyvStringA& bytes) {
    // Cutting before escaping keeps an escape sequence from being split and bounds the work on
    // large input.
    CZyvStringA escaped = Escape(bytes.View().substr(0, kMaxBytesShown));
    if (bytes.GetLength() > kMaxBytesShown)
        escaped += "...";
    return escaped;
}

CZyvString ZyvEscapeBytesForDisplay(const CZyvStringA& bytes) {
    return CZyvString(ZyvEscapeForDisplayA(bytes));
}
