#pragma once

#include <cstdint>
#include <string_view>

// A JSON number taken apart, and its value. The views hold ASCII digits, and any of them may be empty.
struct ZyvJsonNumberText {
    bool negative = false;
    std::wstring_view integer;
    std::wstring_view fraction;
    bool negativeExponent = false;
    std::wstring_view exponent;

    bool IsDouble() const { return !fraction.empty() || !exponent.empty(); }
    // The integer part, modulo 2^64.
    int64_t ToInteger() const;
    // The nearest double, ties to the even one; beyond the range of a double it is infinite or zero.
    // Given through memory: a double that a function returns passes the x87 unit (see ZyvNearestDoubleBits).
    void ToDouble(double& value) const;
};

// For exponents from 0 to 18.
int64_t ZyvJsonPow10(int exponent);
