#include "zyv-lib/portable/json/zyv-short-double.h"

#include <emmintrin.h>

namespace {

constexpr uint64_t kMaxExactSignificand = uint64_t{1} << 53;
constexpr int kMaxExactPowerOfTen = 22;
// The powers of ten that a double holds exactly: 5^22 still has fewer than 53 bits.
constexpr double kExactPowersOfTen[kMaxExactPowerOfTen + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr double kTwoTo31 = 2147483648.0;
constexpr double kTwoTo32 = 4294967296.0;

// Without the x87 unit, which a 32-bit build uses for 64-bit integers. Exact: each half, their sum and the
// result have at most 53 bits.
__m128d ExactDouble(uint64_t value) {
    const __m128d zero = _mm_setzero_pd();
    const __m128d high = _mm_cvtsi32_sd(zero, static_cast<int32_t>(value >> 32));
    // The low half as a signed number, 2^31 below its value.
    const __m128d lowShifted =
        _mm_cvtsi32_sd(zero, static_cast<int32_t>(static_cast<uint32_t>(value) ^ 0x80000000));
    const __m128d low = _mm_add_sd(lowShifted, _mm_set_sd(kTwoTo31));
    return _mm_add_sd(_mm_mul_sd(high, _mm_set_sd(kTwoTo32)), low);
}

bool RoundsToNearest() {
    return (_mm_getcsr() & _MM_ROUND_MASK) == _MM_ROUND_NEAREST;
}

} // namespace

bool ZyvShortDouble(uint64_t significand, int64_t exponent, uint64_t& bits) {
    if (significand > kMaxExactSignificand || exponent < -kMaxExactPowerOfTen || !RoundsToNearest())
        return false;
    if (significand == 0) {
        bits = 0;
        return true;
    }
    // A larger power may give some of its tens to a significand that stays exact.
    for (; exponent > kMaxExactPowerOfTen; --exponent) {
        if (significand > kMaxExactSignificand / 10)
            return false;
        significand *= 10;
    }
    const __m128d value = ExactDouble(significand);
    const __m128d scale = _mm_set_sd(kExactPowersOfTen[exponent < 0 ? -exponent : exponent]);
    const __m128d nearest = exponent < 0 ? _mm_div_sd(value, scale) : _mm_mul_sd(value, scale);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&bits), _mm_castpd_si128(nearest));
    return true;
}
