// Collecting received bytes in memory, when nobody said how many there will be.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstdint>
#include <string_view>

// A body in memory stays below this size.
inline constexpr int64_t kZyvMemoryBodyLimit = 0x40000000;

// Appends in amortised constant time. Reaching the limit ("chunk too long: ") and exhausted memory fail, and
// leave the text as it was.
bool ZyvAppendReceived(CZyvStringA& text, std::string_view bytes, int& code, CZyvString& error);
