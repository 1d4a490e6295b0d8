#pragma once

#include <cstdint>

// A 128-bit value.
struct CKvBin128 {
    constexpr CKvBin128() = default;
    // Takes the most significant word first.
    constexpr CKvBin128(uint32_t word3, uint32_t word2, uint32_t word1, uint32_t word0)
        : words{word0, word1, word2, word3} {}

    constexpr CKvBin128 Complement() const { return {~words[3], ~words[2], ~words[1], ~words[0]}; }
    bool operator==(const CKvBin128&) const = default;

    uint32_t words[4] = {}; // The least significant first.
};
