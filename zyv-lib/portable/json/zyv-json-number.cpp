#include "zyv-lib/portable/json/zyv-json-number.h"

#include "zyv-lib/portable/json/zyv-nearest-double.h"

#include <algorithm>
#include <string>

namespace {

// A tie between two doubles has at most 768 significant digits. Behind this many, the digits only tell
// whether the value lies above what they cut off, and one digit 1 in their place says that.
constexpr size_t kMaxSignificantDigits = 768;
// Far beyond the exponent of any finite, non-zero double, and beyond the length of any text.
constexpr int64_t kHugeValue = int64_t{1} << 56;

// Stops counting at kHugeValue.
int64_t ValueOf(std::wstring_view digits) {
    int64_t value = 0;
    for (const wchar_t digit : digits)
        value = std::min(value * 10 + (digit - L'0'), kHugeValue);
    return value;
}

// Every digit counts, those of the fraction too.
double Magnitude(const ZyvJsonNumberText& number) {
    std::string digits(number.integer.begin(), number.integer.end());
    digits.append(number.fraction.begin(), number.fraction.end());
    digits.erase(0, digits.find_first_not_of('0'));

    int64_t exponent = number.negativeExponent ? -ValueOf(number.exponent) : ValueOf(number.exponent);
    exponent -= number.fraction.size();
    if (digits.size() > kMaxSignificantDigits) {
        const bool bCutAbove = digits.find_first_not_of('0', kMaxSignificantDigits) != digits.npos;
        exponent += digits.size() - kMaxSignificantDigits;
        digits.resize(kMaxSignificantDigits);
        if (bCutAbove) {
            digits += '1';
            --exponent;
        }
    }
    return ZyvNearestDouble(digits, exponent);
}

} // namespace

int64_t ZyvJsonNumberText::ToInteger() const {
    uint64_t value = 0;
    for (const wchar_t digit : integer)
        value = value * 10 + (digit - L'0');
    return static_cast<int64_t>(negative ? 0 - value : value);
}

double ZyvJsonNumberText::ToDouble() const {
    return negative ? -Magnitude(*this) : Magnitude(*this);
}

int64_t ZyvJsonPow10(int exponent) {
    int64_t power = 1;
    for (; exponent > 0; --exponent)
        power *= 10;
    return power;
}
