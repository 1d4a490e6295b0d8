#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <array>
#include <cstdint>

// What a server built on this library says about itself.
struct ZyvPeerVersion {
    std::array<uint8_t, 4> numbers = {};
    CZyvStringA name;
};

// Reads a text such as "9.2.2.0 (Windows 7)". The numbers stay 0 unless all four are there.
ZyvPeerVersion ZyvParsePeerVersion(const CZyvStringA& text);
