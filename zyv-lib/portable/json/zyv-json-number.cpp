#include "zyv-lib/portable/json/zyv-json-number.h"

#include "zyv-lib/portable/json/zyv-nearest-double.h"
#include "zyv-lib/portable/json/zyv-short-double.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A tie between two doubles has at most 768 significant digits. Behind this many, the digits only tell
// whether the value lies above what they cut off, and one digit 1 in their place says that.
constexpr size_t kMaxSignificantDigits = 768;
// Any this many digits fit into 64 bits.
constexpr size_t kMaxShortDigits = 19;
// Far beyond the exponent of any finite, non-zero double, and beyond the length of any text.
constexpr int64_t kHugeValue = int64_t{1} << 56;
constexpr uint64_t kSignBit = uint64_t{1} << 63;

// Stops counting at kHugeValue.
int64_t ValueOf(std::wstring_view digits) {
    int64_t value = 0;
    for (const wchar_t digit : digits)
        value = std::min(value * 10 + (digit - L'0'), kHugeValue);
    return value;
}

// Of the integer that the digits of the integer part and the fraction make together.
int64_t DecimalExponent(const ZyvJsonNumberText& number) {
    const int64_t exponent = number.negativeExponent ? -ValueOf(number.exponent) : ValueOf(number.exponent);
    return exponent - static_cast<int64_t>(number.fraction.size());
}

// The digits as one integer, when there are few enough significant ones. A digit counts before it is
// taken in, so the significand never wraps: one that wrapped to zero would read as a zero.
bool ShortSignificand(const ZyvJsonNumberText& number, uint64_t& significand) {
    significand = 0;
    size_t count = 0;
    for (const std::wstring_view part : {number.integer, number.fraction}) {
        for (const wchar_t digit : part) {
            const bool bLeadingZero = significand == 0 && digit == L'0';
            if (!bLeadingZero && ++count > kMaxShortDigits)
                return false;
            significand = significand * 10 + (digit - L'0');
        }
    }
    return true;
}

// Every digit counts, those of the fraction too.
uint64_t ExactMagnitudeBits(const ZyvJsonNumberText& number) {
    std::string digits(number.integer.begin(), number.integer.end());
    digits.append(number.fraction.begin(), number.fraction.end());
    digits.erase(0, digits.find_first_not_of('0'));

    int64_t exponent = DecimalExponent(number);
    if (digits.size() > kMaxSignificantDigits) {
        const bool bCutAbove = digits.find_first_not_of('0', kMaxSignificantDigits) != digits.npos;
        exponent += digits.size() - kMaxSignificantDigits;
        digits.resize(kMaxSignificantDigits);
        if (bCutAbove) {
            digits += '1';
            --exponent;
        }
    }
    return ZyvNearestDoubleBits(digits, exponent);
}

// Most numbers that pages write take one floating-point operation; the rest take big integers.
uint64_t MagnitudeBits(const ZyvJsonNumberText& number) {
    uint64_t significand = 0;
    uint64_t bits = 0;
    if (ShortSignificand(number, significand) && ZyvShortDouble(significand, DecimalExponent(number), bits))
        return bits;
    return ExactMagnitudeBits(number);
}

} // namespace

int64_t ZyvJsonNumberText::ToInteger() const {
    uint64_t value = 0;
    for (const wchar_t digit : integer)
        value = value * 10 + (digit - L'0');
    return static_cast<int64_t>(negative ? 0 - value : value);
}

void ZyvJsonNumberText::ToDouble(double& value) const {
    const uint64_t bits = MagnitudeBits(*this) | (negative ? kSignBit : 0);
    std::memcpy(&value, &bits, sizeof value);
}

int64_t ZyvJsonPow10(int exponent) {
    int64_t power = 1;
    for (; exponent > 0; --exponent)
        power *= 10;
    return power;
}
