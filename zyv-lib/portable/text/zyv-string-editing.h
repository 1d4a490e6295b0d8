// The string's members that search and edit its text. Only zyv-string.cpp includes this.
#pragma once

#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-string.h"

#include <algorithm>
#include <climits>

namespace {

constexpr ZyvAssertSite kSetAtOutOfRange{"zyv-string", 848};

// Goes through the unsigned type, since a sign-extended byte would be looked up as a different
// unit.
template <class T>
wchar_t AsUnit(T character) {
    return static_cast<std::make_unsigned_t<T>>(character);
}

// Callers pass the start of the whole text, so the index does not depend on where the search
// began.
template <class T>
int IndexOf(const T* text, const T* found) {
    return found ? static_cast<int>(found - text) : -1;
}

// The same searches for both widths.
template <class T>
struct Search {
    static constexpr auto Character = ZyvWcsChr;
    static constexpr auto LastCharacter = ZyvWcsRChr;
    static constexpr auto Text = ZyvWcsStr;
    static constexpr auto OneOf = ZyvWcsPBrk;
};

template <>
struct Search<char> {
    static const char* Character(const char* text, char c) { return std::strchr(text, c); }
    // strrchr counts the terminator as part of the text, so a zero character is answered here as
    // not found.
    static const char* LastCharacter(const char* text, char c) { return c ? std::strrchr(text, c) : nullptr; }
    static const char* Text(const char* text, const char* pattern) { return std::strstr(text, pattern); }
    static const char* OneOf(const char* text, const char* set) { return std::strpbrk(text, set); }
};

} // namespace

// Reading

template <class T>
CZyvStringT<T> CZyvStringT<T>::Mid(int first, int count) const {
    // The start is clamped first because the count's limit depends on it: in a text of 5, Mid(3,
    // 10) gives 2 characters. A count equal to the length is possible only from index 0, so the
    // result is then the string itself.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return count == GetLength() ? *this : CZyvStringT(m_chars + first, count);
}

template <class T>
int CZyvStringT<T>::Find(T character, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    return IndexOf<T>(m_chars, Search<T>::Character(m_chars + start, character));
}

template <class T>
int CZyvStringT<T>::Find(const T* text, int start) const {
    // Unlike in the search for a character, start may be the end itself, where strstr still finds
    // an empty text.
    if (!text || start < 0 || start > GetLength())
        return -1;
    return IndexOf<T>(m_chars, Search<T>::Text(m_chars + start, text));
}

template <class T>
int CZyvStringT<T>::FindOneOf(const T* set, int start) const {
    if (!set || start < 0 || start > GetLength())
        return -1;
    return IndexOf<T>(m_chars, Search<T>::OneOf(m_chars + start, set));
}

template <class T>
int CZyvStringT<T>::ReverseFind(T character) const {
    return IndexOf<T>(m_chars, Search<T>::LastCharacter(m_chars, character));
}

// Changing

template <class T>
void CZyvStringT<T>::Truncate(int length) {
    if (Reserve(GetLength()))
        SetLength(length);
}

template <class T>
void CZyvStringT<T>::SetAt(int index, T character) {
    // The else keeps an index out of range from being written to even if AtlThrow returns.
    if (index < 0 || index >= GetLength())
        AtlThrow(kZyvInvalidArg, kSetAtOutOfRange);
    else if (GetBufferSetLength(GetLength()))
        m_chars[index] = character;
}

template <class T>
void CZyvStringT<T>::Append(const T* buffer, int count) {
    if (count != 0)
        Overwrite(GetLength(), buffer, count);
}

template <class T>
int CZyvStringT<T>::Insert(int index, const T* text) {
    const int length = GetLength();
    const int count = StringLength(text);
    // A second reference makes the write fork, so that our own text stays as and where it is.
    const CZyvStringT source = Holds(text) ? *this : CZyvStringT();
    // The sum is unsigned, so two lengths of up to INT_MAX each cannot overflow it.
    if (count == 0 || !Reserve(static_cast<unsigned>(length) + count))
        return length;
    index = std::clamp(index, 0, length);
    // The tail moves first, and from its last character, because its old and new places may
    // overlap: 2 characters inserted at 1 in "abcd" move "bcd" from 1 to 3. The address is taken
    // from m_chars only after Reserve, which may have changed the block.
    std::copy_backward(m_chars + index, m_chars + length, m_chars + length + count);
    std::copy_n(text, count, m_chars + index);
    StoreLength(length + count);
    return GetLength();
}

template <class T>
int CZyvStringT<T>::Delete(int index, int count) {
    const int length = GetLength();
    index = std::clamp(index, 0, length);
    count = std::clamp(count, 0, length - index);
    // Writes the tail over the gap: deleting 2 characters at 1 from "abcde" puts "de" there and
    // leaves "ade". This relies on Overwrite to accept an overlapping source in the string's own
    // text and to end the string behind it.
    if (count > 0)
        Overwrite(index, m_chars + index + count, length - index - count);
    return GetLength();
}

template <class T>
int CZyvStringT<T>::Replace(T oldCharacter, T newCharacter) {
    // Counted first, so that without a hit the buffer is not asked for at all.
    const int count = oldCharacter == newCharacter ? 0 : std::ranges::count(View(), oldCharacter);
    if (count == 0 || !GetBufferSetLength(GetLength()))
        return 0;
    std::replace(m_chars, m_chars + GetLength(), oldCharacter, newCharacter);
    return count;
}

template <class T>
int CZyvStringT<T>::Replace(const T* oldText, const T* newText) {
    const StringView text = View();
    const StringView from(oldText, StringLength(oldText));
    const StringView to(newText, StringLength(newText));
    // An empty text would match at every position, and the loops below, which advance by its
    // length, would never end.
    if (from.empty())
        return 0;
    int count = 0;
    // Continues behind each hit, so hits do not overlap: "aa" counts once in "aaa". The second
    // pass must step the same way, or the reserved length would not fit its result.
    for (size_t hit = 0; (hit = text.find(from, hit)) != text.npos; hit += from.size())
        ++count;
    if (count == 0)
        return 0;

    // A new block takes one pass however many hits there are, and leaves arguments inside the old one intact.
    const int64_t newLength = std::ssize(text) + int64_t{std::ssize(to) - std::ssize(from)} * count;
    CZyvStringT result;
    // Replacing "," by "--" in "a,b,c" asks for 5 + 1 * 2 = 7 characters. The upper bound keeps a
    // huge length from wrapping to a small one when it becomes unsigned.
    if (!result.Reserve(std::clamp<int64_t>(newLength, text.size(), UINT_MAX)))
        return 0;
    size_t done = 0;
    for (size_t hit; (hit = text.find(from, done)) != text.npos; done = hit + from.size()) {
        result += text.substr(done, hit - done);
        result += to;
    }
    result += text.substr(done);
    // The string itself changes only here, after the last use of the views into its old block.
    Swap(result);
    return count;
}

template <class T>
template <class Test>
CZyvStringT<T>& CZyvStringT<T>::TrimLeftIf(Test isTrimmed) {
    Delete(0, std::find_if_not(m_chars, m_chars + GetLength(), isTrimmed) - m_chars);
    return *this;
}

template <class T>
template <class Test>
CZyvStringT<T>& CZyvStringT<T>::TrimRightIf(Test isTrimmed) {
    // Measured up to the first terminator, not taken from GetLength. In a string with a zero
    // inside, the characters before that zero are trimmed, and if there are some to trim,
    // everything behind them goes too.
    const int end = StringLength(m_chars);
    int cut = end;
    while (cut > 0 && isTrimmed(m_chars[cut - 1]))
        --cut;
    if (cut < end)
        Truncate(cut);
    return *this;
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::TrimLeft() {
    return TrimLeftIf([](T c) { return ZyvIsSpaceW(AsUnit(c)); });
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::TrimLeft(T character) {
    return TrimLeftIf([=](T c) { return c == character; });
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::TrimRight() {
    return TrimRightIf([](T c) { return ZyvIsSpaceW(AsUnit(c)); });
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::TrimRight(T character) {
    return TrimRightIf([=](T c) { return c == character; });
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::MapCase(wchar_t (*map)(wchar_t)) {
    if (GetBufferSetLength(GetLength())) {
        // In a narrow string bytes above 0x7F stay as they are, because without a code page they
        // name no certain letter.
        std::transform(m_chars, m_chars + GetLength(), m_chars,
                       [=](T c) { return kWide || AsUnit(c) <= kZyvLastAscii ? static_cast<T>(map(c)) : c; });
    }
    return *this;
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::MakeUpper() {
    return MapCase(ZyvToUpperW);
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::MakeLower() {
    return MapCase(ZyvToLowerW);
}
