#include "error-report/zip/ZyvCrc32.h"

#include <array>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320;

constexpr auto kRemainders = [] {
    std::array<uint32_t, 256> remainders{};
    for (uint32_t byte = 0; byte < remainders.size(); ++byte) {
        uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value >> 1) ^ ((value & 1) ? kReflectedPolynomial : 0);
        remainders[byte] = value;
    }
    return remainders;
}();

} // namespace

uint32_t ZyvCrc32(uint32_t crc, std::span<const uint8_t> bytes) {
    crc = ~crc;
    for (const uint8_t byte : bytes)
        crc = (crc >> 8) ^ kRemainders[(crc ^ byte) & 0xFF];
    return ~crc;
}
