#pragma once

#include <cstdint>
#include <string_view>

// The bits of the double nearest to digits * 10^exponent, ties to the even one; infinite above the largest
// double. The digits are ASCII, any number of them, leading zeros allowed; none is zero.
// Integer arithmetic only, so the result is the same whatever the floating-point unit is set to. It comes as
// bits because a double that a function returns passes the x87 unit, and an emulated one rounds it to the
// thread's precision even as it only loads it.
uint64_t ZyvNearestDoubleBits(std::string_view digits, int64_t exponent);
