#include "zyv-lib/portable/json/zyv-nearest-double.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <vector>

namespace {

constexpr int kMantissaBits = 52;
constexpr int kLowestBitExponent = -1074; // of the smallest subnormal
constexpr uint64_t kInfinityBits = 0x7FF0000000000000;
// Decimal magnitudes m, for values from 10^(m - 1) to below 10^m. From 10^309 on, every value is above
// the largest double (1.8 * 10^308), and below 10^-325 it is less than half the smallest subnormal
// (4.9 * 10^-324).
constexpr int64_t kInfiniteMagnitude = 309;
constexpr int64_t kZeroMagnitude = -324;
constexpr int kWordBits = 32;
constexpr uint32_t kLargestPowerOfTen = 1000000000; // fits into a word
constexpr int kLargestPowerOfTenDigits = 9;

// A non-negative integer of any size, in 32-bit words from the lowest up, without leading zero words.
class CBigNumber {
public:
    explicit CBigNumber(uint32_t value) {
        if (value)
            m_words.push_back(value);
    }

    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& word : m_words) {
            carry += uint64_t{word} * factor;
            word = static_cast<uint32_t>(carry);
            carry >>= kWordBits;
        }
        if (carry)
            m_words.push_back(static_cast<uint32_t>(carry));
    }

    void MultiplyByPowerOfTen(int64_t exponent) {
        for (; exponent >= kLargestPowerOfTenDigits; exponent -= kLargestPowerOfTenDigits)
            MultiplyAdd(kLargestPowerOfTen, 0);
        for (; exponent > 0; --exponent)
            MultiplyAdd(10, 0);
    }

    void ShiftLeft(int64_t bits) {
        if (m_words.empty() || bits <= 0)
            return;
        m_words.insert(m_words.begin(), static_cast<size_t>(bits / kWordBits), 0);
        const int rest = static_cast<int>(bits % kWordBits);
        if (rest == 0)
            return;
        uint32_t carry = 0;
        for (uint32_t& word : m_words) {
            const uint32_t next = word >> (kWordBits - rest);
            word = (word << rest) | carry;
            carry = next;
        }
        if (carry)
            m_words.push_back(carry);
    }

    void HalveDown() {
        uint32_t carry = 0;
        for (auto word = m_words.rbegin(); word != m_words.rend(); ++word) {
            const uint32_t next = *word << (kWordBits - 1);
            *word = (*word >> 1) | carry;
            carry = next;
        }
        Trim();
    }

    // The other is not greater than this one.
    void Subtract(const CBigNumber& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < m_words.size(); ++i) {
            const int64_t difference =
                int64_t{m_words[i]} - (i < other.m_words.size() ? other.m_words[i] : 0) - borrow;
            borrow = difference < 0;
            m_words[i] = static_cast<uint32_t>(difference);
        }
        Trim();
    }

    int64_t BitLength() const {
        return m_words.empty() ? 0 : kWordBits * int64_t(m_words.size()) - std::countl_zero(m_words.back());
    }

    friend std::strong_ordering operator<=>(const CBigNumber& a, const CBigNumber& b) {
        if (a.m_words.size() != b.m_words.size())
            return a.m_words.size() <=> b.m_words.size();
        return std::lexicographical_compare_three_way(a.m_words.rbegin(), a.m_words.rend(),
                                                      b.m_words.rbegin(), b.m_words.rend());
    }
    friend bool operator==(const CBigNumber& a, const CBigNumber& b) { return a.m_words == b.m_words; }

private:
    void Trim() {
        while (!m_words.empty() && m_words.back() == 0)
            m_words.pop_back();
    }

    std::vector<uint32_t> m_words;
};

CBigNumber Shifted(CBigNumber number, int64_t bits) {
    number.ShiftLeft(bits);
    return number;
}

// The exponent b with 2^b <= numerator / denominator < 2^(b + 1); neither is zero.
int64_t BinaryMagnitude(const CBigNumber& numerator, const CBigNumber& denominator) {
    const int64_t guess = numerator.BitLength() - denominator.BitLength();
    const bool bBelow =
        guess >= 0 ? numerator < Shifted(denominator, guess) : Shifted(numerator, -guess) < denominator;
    return bBelow ? guess - 1 : guess;
}

// Divides a quotient below 2^(kMantissaBits + 1) out of the numerator, which keeps the remainder.
uint64_t Divide(CBigNumber& numerator, const CBigNumber& denominator) {
    CBigNumber step = Shifted(denominator, kMantissaBits);
    uint64_t quotient = 0;
    for (int bit = kMantissaBits; bit >= 0; --bit, step.HalveDown()) {
        if (numerator >= step) {
            numerator.Subtract(step);
            quotient |= uint64_t{1} << bit;
        }
    }
    return quotient;
}

// Exact: value = numerator / denominator, rounded to the nearest multiple of 2^lowestBit.
uint64_t Nearest(CBigNumber numerator, CBigNumber denominator) {
    const int64_t magnitude = BinaryMagnitude(numerator, denominator);
    const int64_t lowestBit = std::max<int64_t>(magnitude - kMantissaBits, kLowestBitExponent);
    if (lowestBit < 0)
        numerator.ShiftLeft(-lowestBit);
    else
        denominator.ShiftLeft(lowestBit);

    uint64_t mantissa = Divide(numerator, denominator);
    numerator.ShiftLeft(1);
    const auto half = numerator <=> denominator;
    if (half > 0 || (half == 0 && (mantissa & 1)))
        ++mantissa;
    // A subnormal has the exponent field 0, and a carry out of the mantissa moves into the exponent.
    const uint64_t bits = (uint64_t(lowestBit - kLowestBitExponent) << kMantissaBits) + mantissa;
    return std::min(bits, kInfinityBits);
}

} // namespace

uint64_t ZyvNearestDoubleBits(std::string_view digits, int64_t exponent) {
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    while (digits.ends_with('0')) {
        digits.remove_suffix(1);
        ++exponent;
    }
    if (digits.empty())
        return 0;
    const int64_t magnitude = exponent + static_cast<int64_t>(digits.size());
    if (magnitude > kInfiniteMagnitude)
        return kInfinityBits;
    if (magnitude < kZeroMagnitude)
        return 0;

    CBigNumber numerator(0);
    for (const char digit : digits)
        numerator.MultiplyAdd(10, digit - '0');
    CBigNumber denominator(1);
    if (exponent >= 0)
        numerator.MultiplyByPowerOfTen(exponent);
    else
        denominator.MultiplyByPowerOfTen(-exponent);
    return Nearest(std::move(numerator), std::move(denominator));
}
