/*
 * Appends a block to a string, reserving spare room when it has to grow.
 */
#include "zyv-lib/net/transport/zyv-received-text.h"

#include "zyv-lib/net/zyv-net-error.h"

#include <algorithm>

bool ZyvAppendReceived(CZyvStringA& text, std::string_view bytes, int& code, CZyvString& error) {
    const int64_t length = int64_t{text.GetLength()} + bytes.size();
    if (length >= kZyvMemoryBodyLimit)
        return ZyvNetFail(code, error, kZyvNetBadInput, L"chunk too long: %lld", length);

    // Left to itself, a long string grows by a fixed step.
    const bool bFits = length <= text.GetData()->capacity;
    // If 1000 bytes are needed and do not fit, 1500 are reserved. The cap keeps the request within
    // an int, and if it fails the exact length is tried.
    const int64_t room = bFits ? length : std::min(length + length / 2, kZyvMemoryBodyLimit);
    if (!text.PrepareWrite(static_cast<int>(room)) && !text.PrepareWrite(static_cast<int>(length)))
        return ZyvNetFailNoMemory(code, error, length);
    text += bytes;
    return true;
}
