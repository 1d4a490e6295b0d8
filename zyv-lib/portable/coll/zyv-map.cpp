#include "zyv-lib/portable/coll/zyv-map.h"

#include <algorithm>

namespace {

constexpr uint32_t kEndMark = UINT32_MAX;

// Entry i is the smallest prime above 2^((i + 12) / 3).
constexpr uint32_t kPrimes[] = {
    17,      23,      29,      37,       41,       53,      67,      83,      103,     131,     163,
    211,     257,     331,     409,      521,      647,     821,     1031,    1291,    1627,    2053,
    2591,    3251,    4099,    5167,     6521,     8209,    10331,   13007,   16411,   20663,   26017,
    32771,   41299,   52021,   65537,    82571,    104033,  131101,  165161,  208067,  262147,  330287,
    416147,  524309,  660563,  832291,   1048583,  1321139, 1664543, 2097169, 2642257, 3329023, 4194319,
    5284493, 6658049, 8388617, 10568993, 13316089, kEndMark};

uint32_t Truncate(double value) {
    return value < UINT32_MAX ? static_cast<uint32_t>(value) : UINT32_MAX;
}

} // namespace

uint32_t ZyvPickBinCount(uint32_t count, float load) {
    const uint32_t wanted = Truncate(static_cast<double>(count) / load);
    const uint32_t prime = *std::ranges::lower_bound(kPrimes, wanted);
    return prime == kEndMark ? wanted : prime;
}

uint32_t ZyvCountAtLoad(uint32_t binCount, float load) {
    return Truncate(static_cast<double>(static_cast<float>(binCount)) * load);
}
