// One numeric conversion, handed to the runtime.
#include "zyv-lib/portable/text/zyv-format.h"

#include "zyv-lib/portable/text/zyv-char-class.h"

#include <float.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr int kMaxConversionLength = 1022;
// The runtime builds a number's whole field on the stack.
constexpr long kMaxField = 16384;

// What the runtime needs to be told about one type of argument.
struct ArgumentType {
    std::string_view letters;
    std::string_view prefix;
    bool bMayBeShort;
};

constexpr ArgumentType TypeOf(int32_t) {
    return {"diouxXp", "", true};
}

constexpr ArgumentType TypeOf(int64_t) {
    return {"diouxX", "ll", false};
}

constexpr ArgumentType TypeOf(double) {
    return {"eEfgG", "", false};
}

bool HasModestField(std::string_view layout) {
    long number = 0;
    for (const char c : layout) {
        number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : 0;
        if (number > kMaxField)
            return false;
    }
    return true;
}

// Rewrites the size prefixes in place. The runtime must read exactly the argument that we pass, whereas it
// would take "L" for a long double, and does not know "F" and "N" as prefixes.
bool AdaptToRuntime(char* text, int length, const ArgumentType& type) {
    const std::string_view conversion(text, length);
    if (!conversion.starts_with('%') || type.letters.find(conversion.back()) == type.letters.npos)
        return false;
    const char letter = conversion.back();
    const std::string_view layout = conversion.substr(0, conversion.find_first_not_of("-+ #.0123456789", 1));
    const bool bShort = type.bMayBeShort && letter != 'p' && conversion.find('h') != conversion.npos;

    char* end = std::ranges::copy(bShort ? "h" : type.prefix, text + layout.size()).out;
    end[0] = letter;
    end[1] = 0;
    return HasModestField(layout);
}

// The runtime writes a double with x87 arithmetic, which gives the right digits at the precision that its
// start-up sets, 64 bits. A thread may run at less: a graphics library may have set it to 24.
class CX87FullPrecision {
public:
    CX87FullPrecision() : m_saved(_controlfp(0, 0) & _MCW_PC) { _controlfp(_PC_64, _MCW_PC); }
    ~CX87FullPrecision() { _controlfp(m_saved, _MCW_PC); }
    CX87FullPrecision(const CX87FullPrecision&) = delete;
    CX87FullPrecision& operator=(const CX87FullPrecision&) = delete;

private:
    unsigned m_saved;
};

template <class T, class Number>
int FormatSingle(T* output, const T* conversion, int length, Number value, int room) {
    if (room <= 0)
        return -1;
    output[0] = 0;
    if (length < 0 || length > kMaxConversionLength)
        return -1;
    char format[kMaxConversionLength + sizeof("ll")];
    std::transform(conversion, conversion + length, format, [](T c) { return c <= kZyvLastAscii ? c : '?'; });
    if (!AdaptToRuntime(format, length, TypeOf(value)))
        return -1;

    // Unlike the system's, this printf gives two-digit exponents, and it only cuts what does not fit where
    // the "secure" ones call the invalid-parameter handler.
    char* bytes = reinterpret_cast<char*>(output);
    const int count = __mingw_snprintf(bytes, room, format, value);
    if (count < 0 || count >= room) {
        output[0] = 0;
        return -1;
    }
    // Windows writes pointers in upper case, and this printf does not.
    if (conversion[length - 1] == 'p')
        std::transform(bytes, bytes + count, bytes, ZyvToUpperW);
    // Widens in place, from the terminator down.
    for (int i = count; i >= 0; --i)
        output[i] = static_cast<unsigned char>(bytes[i]);
    return count;
}

} // namespace

int ZyvFormatSingleA(char* output, const char* conversion, int length, int32_t value, int room) {
    return FormatSingle(output, conversion, length, value, room);
}

int ZyvFormatSingleA(char* output, const char* conversion, int length, int64_t value, int room) {
    return FormatSingle(output, conversion, length, value, room);
}

int ZyvFormatSingleA(char* output, const char* conversion, int length, double value, int room) {
    const CX87FullPrecision precision;
    return FormatSingle(output, conversion, length, value, room);
}

int ZyvFormatSingleW(wchar_t* output, const wchar_t* conversion, int length, int32_t value, int room) {
    return FormatSingle(output, conversion, length, value, room);
}

int ZyvFormatSingleW(wchar_t* output, const wchar_t* conversion, int length, int64_t value, int room) {
    return FormatSingle(output, conversion, length, value, room);
}

int ZyvFormatSingleW(wchar_t* output, const wchar_t* conversion, int length, double value, int room) {
    const CX87FullPrecision precision;
    return FormatSingle(output, conversion, length, value, room);
}
