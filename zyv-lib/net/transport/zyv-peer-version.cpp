/*
 * Splits a version text at its first blank and reads four numbers from the left part.
 */
#include "zyv-lib/net/transport/zyv-peer-version.h"

#include <cstdio>

ZyvPeerVersion ZyvParsePeerVersion(const CZyvStringA& text) {
    ZyvPeerVersion version;
    CZyvStringA numbersText = text;
    if (const int blank = text.Find(' '); blank >= 0) {
        numbersText = text.Left(blank);
        version.name = text.Mid(blank + 1);
    }

    int numbers[4];
    if (std::sscanf(numbersText, "%d.%d.%d.%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3]) == 4) {
        for (size_t index = 0; index < version.numbers.size(); ++index)
            version.numbers[index] = static_cast<uint8_t>(numbers[index]);
    }
    return version;
}
