#include "zyv-lib/portable/text/zyv-wcs.h"

#include "zyv-lib/portable/text/zyv-char-class.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <limits>
#include <type_traits>

namespace {

constexpr int kMaxBase = 36;

template <class From, class To>
int CopyUnits(const From* source, int count, To* target, int room) {
    count = count < 0 ? ZyvBoundedLength(source, room) : std::clamp(room, 0, count);
    std::transform(source, source + count, target, [](From c) { return static_cast<unsigned char>(c); });
    return count;
}

// Steps over a "0x" where the base allows one, and settles a base of 0.
int ReadBase(const wchar_t*& cursor, int base) {
    const bool bHexPrefix =
        cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X') && ZyvDigitValue(cursor[2], 16) >= 0;
    if (bHexPrefix && (base == 0 || base == 16)) {
        cursor += 2;
        return 16;
    }
    if (base != 0)
        return base;
    return *cursor == '0' ? 8 : 10;
}

template <class Int>
Int ParseInteger(const wchar_t* text, const wchar_t** end, int base) {
    using Magnitude = std::make_unsigned_t<Int>;
    if (end)
        *end = text;
    if (base < 0 || base == 1 || base > kMaxBase) {
        errno = EINVAL;
        return 0;
    }

    while (ZyvIsSpaceW(*text))
        ++text;
    const bool bNegative = *text == '-';
    if (bNegative || *text == '+')
        ++text;
    base = ReadBase(text, base);

    const Magnitude limit = Magnitude{std::numeric_limits<Int>::max()} + bNegative;
    Magnitude magnitude = 0;
    for (int digit; (digit = ZyvDigitValue(*text, base)) >= 0; ++text) {
        if (magnitude > (limit - digit) / base) {
            errno = ERANGE;
            magnitude = limit;
        } else {
            magnitude = magnitude * base + digit;
        }
        if (end)
            *end = text + 1;
    }
    return static_cast<Int>(bNegative ? 0 - magnitude : magnitude);
}

} // namespace

const wchar_t* ZyvWcsChr(const wchar_t* text, wchar_t unit) {
    while (*text && *text != unit)
        ++text;
    return *text == unit ? text : nullptr;
}

const wchar_t* ZyvWcsRChr(const wchar_t* text, wchar_t unit) {
    const wchar_t* last = nullptr;
    for (; *text; ++text) {
        if (*text == unit)
            last = text;
    }
    return last;
}

const wchar_t* ZyvWcsPBrk(const wchar_t* text, const wchar_t* set) {
    for (; *text; ++text) {
        if (ZyvWcsChr(set, *text))
            return text;
    }
    return nullptr;
}

const wchar_t* ZyvWcsStr(const wchar_t* text, const wchar_t* pattern) {
    const int length = static_cast<int>(std::wcslen(pattern));
    if (length == 0)
        return text;
    while ((text = ZyvWcsChr(text, *pattern)) && ZyvWcsNCmp(text, pattern, length) != 0)
        ++text;
    return text;
}

int ZyvWcsNCmp(const wchar_t* a, const wchar_t* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (a[i] != b[i] || !a[i])
            return a[i] - b[i];
    }
    return 0;
}

int ZyvWcsICmp(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        const int difference = ZyvToLowerW(*a) - ZyvToLowerW(*b);
        if (difference != 0 || !*a)
            return difference;
    }
}

int ZyvWcsNLen(const wchar_t* text, int limit) {
    return ZyvBoundedLength(text, limit);
}

int ZyvStrNLen(const char* text, int limit) {
    return ZyvBoundedLength(text, limit);
}

long ZyvWcsToL(const wchar_t* text, const wchar_t** end, int base) {
    return ParseInteger<long>(text, end, base);
}

int64_t ZyvWcsToI64(const wchar_t* text, const wchar_t** end, int base) {
    return ParseInteger<int64_t>(text, end, base);
}

void ZyvWmemcpy(wchar_t* target, const wchar_t* source, int count) {
    std::copy_n(source, count, target);
}

void ZyvWmemset(wchar_t* target, wchar_t unit, int count) {
    std::fill_n(target, count, unit);
}

void ZyvUpperBufferW(wchar_t* buffer, int count) {
    std::for_each_n(buffer, count, [](wchar_t& unit) { unit = ZyvToUpperW(unit); });
}

int ZyvCopyNarrowToWide(const char* source, int count, wchar_t* target, int room) {
    return CopyUnits(source, count, target, room);
}

int ZyvCopyWideToNarrow(const wchar_t* source, int count, char* target, int room) {
    return CopyUnits(source, count, target, room);
}

void ZyvNarrowFromWide(char* target, const wchar_t* source, int count) {
    for (int i = 0; i < count; ++i)
        target[i] = source[i] <= 0xFF ? static_cast<char>(source[i]) : '?';
}

char* ZyvStrNCopyA(char* target, int size, const char* source, int count) {
    if (size > 0)
        *std::copy_n(source, ZyvBoundedLength(source, std::min(count, size - 1)), target) = 0;
    return target;
}

size_t ZyvWcsFTime(wchar_t* buffer, size_t size, const wchar_t* format, const tm* time) {
    return std::wcsftime(buffer, size, format, time);
}
