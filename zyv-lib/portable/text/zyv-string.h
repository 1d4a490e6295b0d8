// The library's string: one pointer to zero-terminated characters, shared between copies until one writes.
//
// One object belongs to one thread at a time; copies may live on different threads. A bad argument or
// exhausted memory is reported through AtlThrow and leaves the string unchanged. A string's own text is a
// safe argument to any of its members.
#pragma once

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/text/zyv-string-data.h"
#include "zyv-lib/portable/text/zyv-wcs.h"

#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

template <class T>
class CZyvStringT {
public:
    static constexpr bool kWide = std::is_same_v<T, wchar_t>;
    using OtherChar = std::conditional_t<kWide, char, wchar_t>;
    using StringView = std::basic_string_view<T>;

    CZyvStringT() : m_chars(CharsOf(ZyvGetEmptyStringData())) {}
    CZyvStringT(const CZyvStringT& other) noexcept : m_chars(other.CloneData()) {}
    CZyvStringT(CZyvStringT&& other) noexcept : CZyvStringT() { Swap(other); }
    // Here and below, a null text counts as empty unless the member says otherwise.
    CZyvStringT(const T* text);
    // Exactly `count` characters, zeros included, in a block of their own.
    CZyvStringT(const T* buffer, int count);
    explicit CZyvStringT(StringView text) : CZyvStringT(text.data(), static_cast<int>(text.size())) {}
    CZyvStringT(T character, int count);

    // From the other width, with no code page: bytes are zero-extended, units above U+00FF become "?".
    explicit CZyvStringT(const OtherChar* text);
    CZyvStringT(const OtherChar* buffer, int count);
    explicit CZyvStringT(const CZyvStringT<OtherChar>& other)
        : CZyvStringT(other.GetString(), other.GetLength()) {}

    ~CZyvStringT() { GetData()->Release(); }

    CZyvStringT& operator=(const CZyvStringT& other) noexcept {
        if (m_chars != other.m_chars)
            Attach(other.CloneData());
        return *this;
    }
    // The source is left with this string's old text.
    CZyvStringT& operator=(CZyvStringT&& other) noexcept {
        Swap(other);
        return *this;
    }
    CZyvStringT& operator=(const T* text);
    CZyvStringT& operator=(const OtherChar* text);
    void SetString(const T* buffer, int count);
    void SetConcat(const T* first, int firstCount, const T* second, int secondCount);
    void Swap(CZyvStringT& other) noexcept { std::swap(m_chars, other.m_chars); }

    // Reading. Pointers and views are valid until this string changes.

    int GetLength() const { return GetData()->length; }
    bool IsEmpty() const { return GetLength() == 0; }
    const T* GetString() const { return m_chars; }
    operator const T*() const { return m_chars; }
    StringView View() const { return StringView(m_chars, GetLength()); }

    // The terminator may be read too. Any other index is reported and gives 0.
    T GetAt(int index) const { return CharAt(index, kGetAtOutOfRange); }
    T operator[](int index) const { return CharAt(index, kSubscriptOutOfRange); }

    // Ranges are clipped to the text.
    CZyvStringT Mid(int first, int count) const;
    CZyvStringT Mid(int first) const { return Mid(first, GetLength()); }
    CZyvStringT Left(int count) const { return Mid(0, count); }

    // Comparing and searching stop at an embedded zero. Searches give an index, or -1.

    // Ordinal. A null text is reported, and sorts before every string.
    int Compare(const T* text) const {
        if (!text) [[unlikely]] {
            AtlThrow(kZyvFail, kCompareWithNull);
            return 1;
        }
        if constexpr (kWide) {
            return ZyvWcsCmp(m_chars, text);
        } else {
            const int order = std::strcmp(m_chars, text);
            return (order > 0) - (order < 0);
        }
    }
    int Find(T character, int start = 0) const;
    int Find(const T* text, int start = 0) const;
    int FindOneOf(const T* set, int start = 0) const;
    int ReverseFind(T character) const;

    // Writing into the block.

    // Makes the block private and large enough for `count` characters. False when memory is exhausted.
    bool PrepareWrite(int count) { return Reserve(count > 0 ? count : 0); }
    void Preallocate(int count) { PrepareWrite(count); }
    // Room for `count` characters and a terminator, holding the present text; null when memory is exhausted.
    T* GetBuffer(int count) { return PrepareWrite(count) ? m_chars : nullptr; }
    T* GetBufferSetLength(int length);
    // Ends a GetBuffer. With -1 the text runs up to the first zero.
    void ReleaseBuffer(int length = -1);
    // Any length up to the capacity.
    void SetLength(int length);

    // Changing.

    void Empty() {
        if (!IsEmpty())
            Attach(CharsOf(ZyvGetEmptyStringData()));
    }
    void Truncate(int length);
    void SetAt(int index, T character);

    void Append(const T* buffer, int count);
    void AppendChar(T character) {
        const int length = GetLength();
        if (Reserve(length + 1)) {
            m_chars[length] = character;
            StoreLength(length + 1);
        }
    }
    CZyvStringT& operator+=(StringView text) {
        Append(text.data(), static_cast<int>(text.size()));
        return *this;
    }
    CZyvStringT& operator+=(const CZyvStringT& other) { return *this += other.View(); }
    CZyvStringT& operator+=(const T* text) { return *this += StringView(text, StringLength(text)); }
    CZyvStringT& operator+=(T character) {
        AppendChar(character);
        return *this;
    }

    // Both clip their range to the text, and return the new length.
    int Insert(int index, const T* text);
    int Delete(int index, int count = 1);

    // Both look behind embedded zeros too, and return the number of replacements.
    int Replace(T oldCharacter, T newCharacter);
    int Replace(const T* oldText, const T* newText);

    // Remove white space (ZyvIsSpaceW), or a run of the given character.
    CZyvStringT& TrimLeft();
    CZyvStringT& TrimLeft(T character);
    CZyvStringT& TrimRight();
    CZyvStringT& TrimRight(T character);
    CZyvStringT& Trim() { return TrimRight().TrimLeft(); }

    // A narrow string has no known code page, so only its ASCII letters change.
    CZyvStringT& MakeUpper();
    CZyvStringT& MakeLower();

    // See zyv-format.h. Mind that a bad format or an empty result leaves the old text.
    void Format(const T* format, ...);
    void FormatV(const T* format, va_list args);
    void AppendFormat(const T* format, ...);
    void AppendFormatV(const T* format, va_list args);

    static int StringLength(const T* text) {
        return text ? static_cast<int>(std::char_traits<T>::length(text)) : 0;
    }

    CZyvStringData* GetData() const { return reinterpret_cast<CZyvStringData*>(m_chars) - 1; }

    friend bool operator==(const CZyvStringT& a, const CZyvStringT& b) { return a.Compare(b.m_chars) == 0; }
    friend bool operator==(const CZyvStringT& a, const T* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CZyvStringT& a, const CZyvStringT& b) {
        return a.Compare(b.m_chars) <=> 0;
    }

    friend CZyvStringT operator+(const CZyvStringT& a, const CZyvStringT& b) {
        return Concat(a.View(), b.View());
    }
    friend CZyvStringT operator+(const CZyvStringT& a, const T* b) {
        return Concat(a.View(), StringView(b, StringLength(b)));
    }
    friend CZyvStringT operator+(const T* a, const CZyvStringT& b) {
        return Concat(StringView(a, StringLength(a)), b.View());
    }
    friend CZyvStringT operator+(const CZyvStringT& a, T b) { return Concat(a.View(), StringView(&b, 1)); }
    // These would otherwise compile, as pointer arithmetic.
    template <std::integral Number>
    friend void operator+(const CZyvStringT&, Number) = delete;
    template <std::integral Number>
    friend void operator+(Number, const CZyvStringT&) = delete;

private:
    static constexpr ZyvAssertSite kGetAtOutOfRange{"zyv-string", 621};
    static constexpr ZyvAssertSite kSubscriptOutOfRange{"zyv-string", 741};
    static constexpr ZyvAssertSite kCompareWithNull{"zyv-string", 2168};

    static T* CharsOf(CZyvStringData* data) { return reinterpret_cast<T*>(data + 1); }
    static T* NewChars(const T* buffer, int count);
    static CZyvStringT Concat(StringView first, StringView second);

    T* CloneData() const {
        GetData()->AddRef();
        return m_chars;
    }
    // Takes over a reference.
    void Attach(T* chars) {
        GetData()->Release();
        m_chars = chars;
    }

    T CharAt(int index, const ZyvAssertSite& site) const {
        if (index >= 0 && index <= GetLength()) [[likely]]
            return m_chars[index];
        AtlThrow(kZyvInvalidArg, site);
        return 0;
    }

    // The count is unsigned so that the sum of two lengths cannot overflow on its way here.
    bool Reserve(unsigned count) {
        const CZyvStringData* data = GetData();
        return (!data->IsShared() && count <= static_cast<unsigned>(data->capacity)) || ForkOrGrow(count);
    }
    bool ForkOrGrow(unsigned count);
    bool Fork(unsigned capacity);
    bool Grow(unsigned capacity);
    void Overwrite(int index, const T* buffer, int count);
    bool Holds(const T* pointer) const;

    template <class Test>
    CZyvStringT& TrimLeftIf(Test isTrimmed);
    template <class Test>
    CZyvStringT& TrimRightIf(Test isTrimmed);
    CZyvStringT& MapCase(wchar_t (*map)(wchar_t));
    bool FormatAfresh(const T* format, va_list args);

    // For a block that is known to be private and large enough.
    void StoreLength(int length) {
        GetData()->length = length;
        GetData()->flag = 1;
        m_chars[length] = 0;
    }

    T* m_chars;
};

using CZyvString = CZyvStringT<wchar_t>;
using CZyvStringA = CZyvStringT<char>;

// A template, so that it never competes by converting its first operand.
template <std::same_as<wchar_t> T>
bool operator==(const CZyvStringT<T>& a, const char* b) {
    return a == CZyvString(b);
}

// At most `count` units, stopping at the first zero; a negative count means up to the zero.
CZyvString ZyvStringFromChars(const wchar_t* buffer, int count);

inline constexpr uint32_t kZyvHashFactor = 33;

// The key hash of the string-keyed maps. Bytes count as signed. A null text is reported.
template <class T>
uint32_t ZyvHashChars(const T* text) {
    static constexpr ZyvAssertSite kHashOfNull{"zyv-string", 3392};
    if (!text) [[unlikely]] {
        AtlThrow(kZyvFail, kHashOfNull);
        return 0;
    }
    uint32_t hash = 0;
    for (; *text; ++text)
        hash = hash * kZyvHashFactor + *text;
    return hash;
}

inline uint32_t ZyvHashString(const wchar_t* text) {
    return ZyvHashChars(text);
}

inline uint32_t ZyvHashStringA(const char* text) {
    return ZyvHashChars(text);
}
