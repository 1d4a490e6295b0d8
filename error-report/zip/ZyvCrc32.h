#pragma once

#include <cstdint>
#include <span>

// Continues the CRC-32 (ISO 3309) of a byte sequence. The CRC of no bytes is 0.
uint32_t ZyvCrc32(uint32_t crc, std::span<const uint8_t> bytes);
