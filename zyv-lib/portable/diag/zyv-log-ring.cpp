#include "zyv-lib/portable/diag/zyv-log-ring.h"

#include "zyv-lib/portable/diag/zyv-trace.h"
#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <algorithm>
#include <span>

namespace {

constexpr uint8_t kScrambleMask = 0xA7;

using Line = wchar_t[kZyvLogRingSize + 2];

class CRing {
public:
    void Write(std::span<const wchar_t> units) {
        for (const wchar_t unit : units) {
            m_units[m_position++] = unit;
            if (m_position == kZyvLogRingSize) {
                m_position = 0;
                m_bWrapped = true;
            }
        }
    }

    // The newest units that fit, oldest first.
    int Read(wchar_t* buffer, int size) const {
        const int count = std::min(size, m_bWrapped ? kZyvLogRingSize : m_position);
        const int first = m_position - count + kZyvLogRingSize;
        for (int i = 0; i < count; ++i)
            buffer[i] = m_units[(first + i) % kZyvLogRingSize];
        return count;
    }

private:
    wchar_t m_units[kZyvLogRingSize] = {};
    int m_position = 0;
    bool m_bWrapped = false;
};

CZyvStaticCritSec g_ringLock;
constinit CRing g_ring;

int FormatLine(Line& line, const wchar_t* format, va_list args) {
    const int prefixLength = ZyvTraceLinePrefix(line, kZyvLogRingSize);
    const int room = kZyvLogRingSize - prefixLength;
    const ZyvFormattedMessage result = ZyvFormatMessage(line + prefixLength, room, format, args);
    if (result.bBadFormat)
        return prefixLength + ZyvSnwprintf(line + prefixLength, room, L"!!!badfmt2\n");
    if (!result.bCut)
        return prefixLength + result.length;
    const int kept = std::min(prefixLength + result.length, kZyvLogRingSize - 2);
    line[kept] = L'\n';
    line[kept + 1] = L'|';
    return kept + 2;
}

} // namespace

void ZyvWriteLogRing(const wchar_t* format, ...) {
    const CZyvStaticCritSecLock lock(g_ringLock);
    Line line = {};
    va_list args;
    va_start(args, format);
    const size_t length = FormatLine(line, format, args);
    va_end(args);
    ZyvScrambleLogRing(line, length * sizeof(wchar_t));
    g_ring.Write({line, length});
}

int ZyvGetLogRing(wchar_t* buffer, int size) {
    if (size <= 0)
        return 0;
    buffer[0] = 0;
    const CZyvStaticCritSecLock lock(g_ringLock);
    const int count = g_ring.Read(buffer, size);
    ZyvScrambleLogRing(buffer, count * sizeof(wchar_t));
    return count;
}

void ZyvScrambleLogRing(void* bytes, size_t count) {
    for (uint8_t& byte : std::span(static_cast<uint8_t*>(bytes), count))
        byte ^= kScrambleMask;
}
