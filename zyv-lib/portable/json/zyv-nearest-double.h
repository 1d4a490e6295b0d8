#pragma once

#include <cstdint>
#include <string_view>

// The double nearest to digits * 10^exponent, ties to the even one; infinite above the largest double.
// The digits are ASCII, any number of them, leading zeros allowed; none is zero.
// Integer arithmetic only, so the result is the same whatever the floating-point unit is set to.
double ZyvNearestDouble(std::string_view digits, int64_t exponent);
