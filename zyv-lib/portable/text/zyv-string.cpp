/*
 * Allocates, shares and resizes the blocks behind the strings, and builds assignment,
 * concatenation and formatting on top. The characters lie directly behind a CZyvStringData header
 * that holds length, capacity and flag. A change to an existing string first calls Reserve, which
 * passes a shared or too small block to ForkOrGrow, and then StoreLength, which sets the length
 * and the terminator. Reserve may move the characters, so pointers into the old block must not be
 * used after it. Failures go to AtlThrow, and the code behind each such call still leaves a usable
 * string.
 */
#include "zyv-lib/portable/text/zyv-string.h"

#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/portable/text/zyv-string-editing.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

constexpr ZyvAssertSite kConstructFromNull{"zyv-string", 526};
constexpr ZyvAssertSite kConstructOutOfMemory{"zyv-string", 530};
constexpr ZyvAssertSite kCopyFromNull{"zyv-string", 889};
constexpr ZyvAssertSite kForkOutOfMemory{"zyv-string", 1038};
constexpr ZyvAssertSite kGrowOutOfMemory{"zyv-string", 1118};
constexpr ZyvAssertSite kLengthOutOfRange{"zyv-string", 1151};
constexpr ZyvAssertSite kConvertFromNull{"zyv-string", 2005};
constexpr ZyvAssertSite kNullFormat{"zyv-string", 2990};

// The capacity doubles up to this many characters, and then grows by as many.
constexpr unsigned kGrowthStep = 1024;

// Returns false so that a caller can report and give up in one expression.
bool Fail(long hr, const ZyvAssertSite& site) {
    AtlThrow(hr, site);
    return false;
}

bool CheckBuffer(const void* buffer, int count, const ZyvAssertSite& nullSite) {
    // A null buffer is fine as long as nothing is to be read from it. With a negative count it is
    // reported as null, not as a bad length.
    if (!buffer && count != 0)
        return Fail(kZyvInvalidArg, nullSite);
    return count >= 0 || Fail(kZyvInvalidArg, kLengthOutOfRange);
}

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
    // Falling back to the empty block means that m_chars is never null, which GetData relies on
    // when it steps back to the header.
    return CharsOf(ZyvGetEmptyStringData());
}

// Null and empty texts use the common empty block and allocate nothing, while the counted
// constructor allocates even for a count of 0.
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
    // The delegated constructor has already made a valid empty string, so each early return leaves
    // that. A negative count ends here without a report, as it is tested before CheckBuffer.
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
    // The temporary is moved in by a swap and then frees the old text.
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
    // Both inputs may point into this string, so the result is built apart and swapped in when
    // complete.
    CZyvStringT result;
    if (!result.Reserve(static_cast<unsigned>(firstCount) + secondCount))
        return;
    // The inner copy returns the position behind the first part, where the second one starts.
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
    // A fork copies the whole present text, so the new block must hold at least that, even if the
    // caller asks for less.
    count = std::max<unsigned>(count, GetLength());
    if (GetData()->IsShared())
        return Fork(count);
    // Another thread may have dropped its copy since the caller looked.
    const unsigned capacity = GetData()->capacity;
    // Growing in steps keeps repeated appends cheap. A capacity of 100 with 101 needed becomes
    // 200, 5000 with 5001 needed becomes 6024, and a need for 10000 is met exactly.
    return count <= capacity || Grow(std::max(count, capacity + std::min(capacity, kGrowthStep)));
}

template <class T>
bool CZyvStringT<T>::Fork(unsigned capacity) {
    CZyvStringData* data = ZyvAllocStringData(capacity, sizeof(T));
    if (!data)
        return Fail(kZyvOutOfMemory, kForkOutOfMemory);
    data->length = GetLength();
    data->flag = GetData()->flag;
    // Copies the terminator as well. This has to precede Attach, which gives up the reference to
    // the old block.
    std::copy_n(m_chars, GetLength() + 1, CharsOf(data));
    Attach(CharsOf(data));
    // A zero in the very last slot, besides the one that ends the text, still terminates a buffer
    // that the caller fills completely.
    m_chars[capacity] = 0;
    return true;
}

template <class T>
bool CZyvStringT<T>::Grow(unsigned capacity) {
    // Only for a block that nobody shares, as other holders would be left with the old address.
    // ForkOrGrow sends shared blocks to Fork instead.
    CZyvStringData* data = ZyvReallocStringData(GetData(), capacity, sizeof(T));
    if (!data)
        return Fail(kZyvOutOfMemory, kGrowOutOfMemory);
    m_chars = CharsOf(data);
    m_chars[capacity] = 0;
    return true;
}

template <class T>
bool CZyvStringT<T>::Holds(const T* pointer) const {
    // std::less_equal orders unrelated pointers too, which the plain operator does not guarantee.
    // The terminator's position counts as our own.
    return std::less_equal()(m_chars, pointer) && std::less_equal()(pointer, m_chars + GetLength());
}

// Replaces everything from the index on.
template <class T>
void CZyvStringT<T>::Overwrite(int index, const T* buffer, int count) {
    if (!CheckBuffer(buffer, count, kCopyFromNull))
        return;
    // Reserve may move or release the block that the source lies in, so an offset is kept and
    // applied to the new address. It stays valid because the present text moves along.
    const int ownOffset = Holds(buffer) ? buffer - m_chars : -1;
    if (!Reserve(static_cast<unsigned>(index) + count))
        return;
    // Source and target may overlap, as when "cde" inside "abcdef" is moved to the front, so
    // memcpy would not do.
    std::memmove(m_chars + index, ownOffset >= 0 ? m_chars + ownOffset : buffer, count * sizeof(T));
    StoreLength(index + count);
}

template <class T>
T* CZyvStringT<T>::GetBufferSetLength(int length) {
    if (!PrepareWrite(length))
        return nullptr;
    // Only the terminator is written. Characters beyond the old text are undefined until the
    // caller fills them.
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
    // Never enlarges the block: a length above the capacity is reported. Reserve is still needed,
    // as a shared block must be forked before the terminator is written into it.
    if (length < 0 || length > GetData()->capacity)
        AtlThrow(kZyvInvalidArg, kLengthOutOfRange);
    else if (Reserve(length))
        StoreLength(length);
}

// Formatting. It goes into a string apart, as the format and the arguments may be our own text.

// False if there is nothing to format.
template <class T>
bool CZyvStringT<T>::FormatAfresh(const T* format, va_list args) {
    if (!format)
        return Fail(kZyvInvalidArg, kNullFormat);
    // The first pass only counts, so the block can be made to fit before the second pass writes.
    // The size given there has one more unit for the terminator.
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

// The members are defined in this source file, so these two lines generate them for other files to
// link against. They cover only members whose definitions are visible here, which is why the
// editing header has to be included above.
template class CZyvStringT<char>;
template class CZyvStringT<wchar_t>;

CZyvString ZyvStringFromChars(const wchar_t* buffer, int count) {
    if (!buffer)
        return CZyvString();
    // INT_MAX stands for no limit. The text ends at the first zero even if the count goes further,
    // unlike with the counted constructor, which keeps zeros.
    return CZyvString(buffer, ZyvWcsNLen(buffer, count < 0 ? INT_MAX : count));
}
