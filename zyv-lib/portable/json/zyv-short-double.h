#pragma once

#include <cstdint>

// The bits of the double nearest to significand * 10^exponent, when one floating-point operation gives it
// exactly: a significand of at most 2^53 and a power of ten of at most 22, each exactly a double, multiplied
// or divided once and rounded once. A larger power may pass its spare tens to the significand while that
// stays at most 2^53. Gives false for every other number, and while the thread rounds other than to the
// nearest.
// The operation runs on SSE2, never on the x87 unit, whose precision each thread sets for itself.
bool ZyvShortDouble(uint64_t significand, int64_t exponent, uint64_t& bits);
