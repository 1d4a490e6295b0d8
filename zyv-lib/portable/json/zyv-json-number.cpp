#include "zyv-lib/portable/json/zyv-json-number.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kMaxFractionDigits = 14;
constexpr int64_t kMaxPowerOfTen = 18;
// No digit further behind can change which double is the nearest.
constexpr size_t kMaxSignificantDigits = 768;
// With this exponent any digits are infinite, and with its negative they are zero.
constexpr int64_t kExtremeExponent = 2000;
// Above any 32-bit integer and the length of any text.
constexpr int64_t kHugeValue = int64_t{1} << 56;

// Stops counting at kHugeValue.
int64_t ValueOf(std::wstring_view digits) {
    int64_t value = 0;
    for (const wchar_t digit : digits)
        value = std::min(value * 10 + (digit - L'0'), kHugeValue);
    return value;
}

// For numbers that integer arithmetic cannot hold. The runtime gets a text without a decimal point, which
// would depend on the locale, and of a bounded length.
double NearestMagnitude(const ZyvJsonNumberText& number) {
    std::string digits(number.integer.begin(), number.integer.end());
    digits.append(number.fraction.begin(), number.fraction.end());
    digits.erase(0, digits.find_first_not_of('0'));

    int64_t exponent = number.negativeExponent ? -ValueOf(number.exponent) : ValueOf(number.exponent);
    exponent -= number.fraction.size();
    if (digits.size() > kMaxSignificantDigits) {
        exponent += digits.size() - kMaxSignificantDigits;
        digits.resize(kMaxSignificantDigits);
    }
    exponent = std::clamp(exponent, -kExtremeExponent, kExtremeExponent);
    return std::strtod(("0" + digits + "e" + std::to_string(exponent)).c_str(), nullptr);
}

double Magnitude(const ZyvJsonNumberText& number) {
    const int64_t integer = ValueOf(number.integer);
    const int64_t exponent = ValueOf(number.exponent);
    if (integer > INT32_MAX || exponent > kMaxPowerOfTen)
        return NearestMagnitude(number);

    const std::wstring_view fraction = number.fraction.substr(0, kMaxFractionDigits);
    const double mantissa =
        integer + static_cast<double>(ValueOf(fraction)) / ZyvJsonPow10(static_cast<int>(fraction.size()));
    const double scale = ZyvJsonPow10(static_cast<int>(exponent));
    return number.negativeExponent ? mantissa / scale : mantissa * scale;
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
