#include "zyv-lib/portable/text/zyv-string.h"

#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-format.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

constexpr ZyvAssertSite kConstructFromNull{"zyv-string", 526};
constexpr ZyvAssertSite kConstructOutOfMemory{"zyv-string", 530};
constexpr ZyvAssertSite kSetAtOutOfRange{"zyv-string", 848};
constexpr ZyvAssertSite kCopyFromNull{"zyv-string", 889};
constexpr ZyvAssertSite kForkOutOfMemory{"zyv-string", 1038};
constexpr ZyvAssertSite kGrowOutOfMemory{"zyv-string", 1118};
constexpr ZyvAssertSite kLengthOutOfRange{"zyv-string", 1151};
constexpr ZyvAssertSite kConvertFromNull{"zyv-string", 2005};
constexpr ZyvAssertSite kNullFormat{"zyv-string", 2990};

// The capacity doubles up to this many characters, and then grows by as many.
constexpr unsigned kGrowthStep = 1024;

bool Fail(long hr, const ZyvAssertSite& site) {
    AtlThrow(hr, site);
    return false;
}

bool CheckBuffer(const void* buffer, int count, const ZyvAssertSite& nullSite) {
    if (!buffer && count != 0)
        return Fail(kZyvInvalidArg, nullSite);
    return count >= 0 || Fail(kZyvInvalidArg, kLengthOutOfRange);
}

template <class T>
wchar_t AsUnit(T character) {
    return static_cast<std::make_unsigned_t<T>>(character);
}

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
    static const char* LastCharacter(const char* text, char c) { return c ? std::strrchr(text, c) : nullptr; }
    static const char* Text(const char* text, const char* pattern) { return std::strstr(text, pattern); }
    static const char* OneOf(const char* text, const char* set) { return std::strpbrk(text, set); }
};

} // namespace

// Construction and assignment

template <class T>
T* CZyvStringT<T>::NewChars(const T* buffer, int count) {
    if (CheckBuffer(buffer, count, kConstructFromNull)) {
        if (CZyvStringData* data = ZyvAllocStringData(count, sizeof(T))) {
            data->length = count;
            data->flag = 1;
            *std::copy_n(buffer, count, CharsOf(data)) = 0;
            return CharsOf(data);
        }
        AtlThrow(kZyvOutOfMemory, kConstructOutOfMemory);
    }
    return CharsOf(ZyvGetEmptyStringData());
}

template <class T>
CZyvStringT<T>::CZyvStringT(const T* text)
    : m_chars(text && *text ? NewChars(text, StringLength(text)) : CharsOf(ZyvGetEmptyStringData())) {}

template <class T>
CZyvStringT<T>::CZyvStringT(const T* buffer, int count) : m_chars(NewChars(buffer, count)) {}

template <class T>
CZyvStringT<T>::CZyvStringT(T character, int count) : CZyvStringT() {
    if (count > 0 && GetBufferSetLength(count))
        std::fill_n(m_chars, count, character);
}

template <class T>
CZyvStringT<T>::CZyvStringT(const OtherChar* text)
    : CZyvStringT(text, CZyvStringT<OtherChar>::StringLength(text)) {}

template <class T>
CZyvStringT<T>::CZyvStringT(const OtherChar* buffer, int count) : CZyvStringT() {
    if (count <= 0 || !CheckBuffer(buffer, count, kConvertFromNull) || !GetBufferSetLength(count))
        return;
    if constexpr (kWide)
        ZyvCopyNarrowToWide(buffer, count, m_chars, count);
    else
        ZyvNarrowFromWide(m_chars, buffer, count);
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::operator=(const T* text) {
    SetString(text, StringLength(text));
    return *this;
}

template <class T>
CZyvStringT<T>& CZyvStringT<T>::operator=(const OtherChar* text) {
    return *this = CZyvStringT(text);
}

template <class T>
void CZyvStringT<T>::SetString(const T* buffer, int count) {
    if (count == 0)
        Empty();
    else
        Overwrite(0, buffer, count);
}

template <class T>
void CZyvStringT<T>::SetConcat(const T* first, int firstCount, const T* second, int secondCount) {
    if (!CheckBuffer(first, firstCount, kCopyFromNull) || !CheckBuffer(second, secondCount, kCopyFromNull))
        return;
    CZyvStringT result;
    if (!result.Reserve(static_cast<unsigned>(firstCount) + secondCount))
        return;
    std::copy_n(second, secondCount, std::copy_n(first, firstCount, result.m_chars));
    result.StoreLength(firstCount + secondCount);
    Swap(result);
}

template <class T>
CZyvStringT<T> CZyvStringT<T>::Concat(StringView first, StringView second) {
    CZyvStringT result;
    result.SetConcat(first.data(), first.size(), second.data(), second.size());
    return result;
}

// The block

template <class T>
bool CZyvStringT<T>::ForkOrGrow(unsigned count) {
    count = std::max<unsigned>(count, GetLength());
    if (GetData()->IsShared())
        return Fork(count);
    // Another thread may have dropped its copy since the caller looked.
    const unsigned capacity = GetData()->capacity;
    return count <= capacity || Grow(std::max(count, capacity + std::min(capacity, kGrowthStep)));
}

template <class T>
bool CZyvStringT<T>::Fork(unsigned capacity) {
    CZyvStringData* data = ZyvAllocStringData(capacity, sizeof(T));
    if (!data)
        return Fail(kZyvOutOfMemory, kForkOutOfMemory);
    data->length = GetLength();
    data->flag = GetData()->flag;
    std::copy_n(m_chars, GetLength() + 1, CharsOf(data));
    Attach(CharsOf(data));
    m_chars[capacity] = 0;
    return true;
}

template <class T>
bool CZyvStringT<T>::Grow(unsigned capacity) {
    CZyvStringData* data = ZyvReallocStringData(GetData(), capacity, sizeof(T));
    if (!data)
        return Fail(kZyvOutOfMemory, kGrowOutOfMemory);
    m_chars = CharsOf(data);
    m_chars[capacity] = 0;
    return true;
}

template <class T>
bool CZyvStringT<T>::Holds(const T* pointer) const {
    return std::less_equal()(m_chars, pointer) && std::less_equal()(pointer, m_chars + GetLength());
}

// Replaces everything from the index on.
template <class T>
void CZyvStringT<T>::Overwrite(int index, const T* buffer, int count) {
    if (!CheckBuffer(buffer, count, kCopyFromNull))
        return;
    const int ownOffset = Holds(buffer) ? IndexOf<T>(m_chars, buffer) : -1;
    if (!Reserve(static_cast<unsigned>(index) + count))
        return;
    std::memmove(m_chars + index, ownOffset >= 0 ? m_chars + ownOffset : buffer, count * sizeof(T));
    StoreLength(index + count);
}

template <class T>
T* CZyvStringT<T>::GetBufferSetLength(int length) {
    if (!PrepareWrite(length))
        return nullptr;
    SetLength(length);
    return m_chars;
}

template <class T>
void CZyvStringT<T>::ReleaseBuffer(int length) {
    if (length == -1)
        length = ZyvBoundedLength(m_chars, GetData()->capacity);
    SetLength(length);
}

template <class T>
void CZyvStringT<T>::SetLength(int length) {
    if (length < 0 || length > GetData()->capacity)
        AtlThrow(kZyvInvalidArg, kLengthOutOfRange);
    else if (Reserve(length))
        StoreLength(length);
}

// Reading

template <class T>
CZyvStringT<T> CZyvStringT<T>::Mid(int first, int count) const {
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
    if (count == 0 || !Reserve(static_cast<unsigned>(length) + count))
        return length;
    index = std::clamp(index, 0, length);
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
    if (count > 0)
        Overwrite(index, m_chars + index + count, length - index - count);
    return GetLength();
}

template <class T>
int CZyvStringT<T>::Replace(T oldCharacter, T newCharacter) {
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
    if (from.empty())
        return 0;
    int count = 0;
    for (size_t hit = 0; (hit = text.find(from, hit)) != text.npos; hit += from.size())
        ++count;
    if (count == 0)
        return 0;

    // A new block takes one pass however many hits there are, and leaves arguments inside the old one intact.
    const int64_t newLength = std::ssize(text) + int64_t{std::ssize(to) - std::ssize(from)} * count;
    CZyvStringT result;
    if (!result.Reserve(std::clamp<int64_t>(newLength, text.size(), UINT_MAX)))
        return 0;
    size_t done = 0;
    for (size_t hit; (hit = text.find(from, done)) != text.npos; done = hit + from.size()) {
        result += text.substr(done, hit - done);
        result += to;
    }
    result += text.substr(done);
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
        std::transform(m_chars, m_chars + GetLength(), m_chars,
                       [=](T c) { return kWide || AsUnit(c) < 0x80 ? static_cast<T>(map(c)) : c; });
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

// Formatting. It goes into a string apart, as the format and the arguments may be our own text.

// False if there is nothing to format.
template <class T>
bool CZyvStringT<T>::FormatAfresh(const T* format, va_list args) {
    if (!format)
        return Fail(kZyvInvalidArg, kNullFormat);
    const int count = ZyvFormatV(nullptr, 0, kWide, format, args);
    if (count <= 0 || !Reserve(count))
        return false;
    StoreLength(std::max(0, ZyvFormatV(m_chars, count + 1, kWide, format, args)));
    return true;
}

template <class T>
void CZyvStringT<T>::FormatV(const T* format, va_list args) {
    if (CZyvStringT text; text.FormatAfresh(format, args))
        Swap(text);
}

template <class T>
void CZyvStringT<T>::AppendFormatV(const T* format, va_list args) {
    if (CZyvStringT text; text.FormatAfresh(format, args))
        *this += text;
}

template <class T>
void CZyvStringT<T>::Format(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <class T>
void CZyvStringT<T>::AppendFormat(const T* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template class CZyvStringT<char>;
template class CZyvStringT<wchar_t>;

CZyvString ZyvStringFromChars(const wchar_t* buffer, int count) {
    if (!buffer)
        return CZyvString();
    return CZyvString(buffer, ZyvWcsNLen(buffer, count < 0 ? INT_MAX : count));
}
