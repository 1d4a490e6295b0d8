#include "zyv-lib/portable/diag/zyv-trace.h"

#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/portable/util/zyv-time.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kPrefixSize = 64;

CZyvStaticCritSec g_traceLock;
constinit CZyvTraceLineBuilder g_lineBuilder;

int WriteShortStamp(wchar_t* buffer, int size) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return ZyvSnwprintf(buffer, size, L"%02d%02d%02d.%03d ", now.wHour, now.wMinute, now.wSecond,
                        now.wMilliseconds);
}

int WriteLongStamp(wchar_t* buffer, int size) {
    tm now;
    return CZyvTime::Now().GetLocalTm(&now) ? wcsftime(buffer, size, L"%Y%m%d-%H%M%S: ", &now) : 0;
}

} // namespace

uint32_t g_dwZyvTraceFlags = 0;

int ZyvTraceLinePrefix(wchar_t* buffer, int size) {
    if (size < 1)
        return 0;
    // Built in full first: the formatter cuts text, but refuses a number that does not fit.
    wchar_t prefix[kPrefixSize];
    const int stampLength = g_dwZyvTraceFlags & kZyvTraceShortStamp ? WriteShortStamp(prefix, kPrefixSize)
                                                                    : WriteLongStamp(prefix, kPrefixSize);
    ZyvSnwprintf(prefix + stampLength, kPrefixSize - stampLength, L"t=%x: ", GetCurrentThreadId());
    return ZyvSnwprintf(buffer, size, L"%s", prefix);
}

ZyvFormattedMessage ZyvFormatMessage(wchar_t* output, int room, const wchar_t* format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int written = ZyvVsnwprintf(output, room, format, args);
    // Counting formats no number, so it fails for a bad format only, and gives at least the length of the
    // message. A message that would fit and still fails holds a conversion that the formatter refuses.
    const bool bBadFormat = written < 0 && ZyvVscwprintf(format, again) < room;
    va_end(again);
    if (written >= 0)
        return {.length = written, .bCut = written >= room - 1};
    return {.length = static_cast<int>(wcsnlen(output, room)), .bCut = !bBadFormat, .bBadFormat = bBadFormat};
}

int CZyvTraceLineBuilder::Build(Buffer& line, const wchar_t* format, va_list args) {
    int length = m_bAtLineStart ? ZyvTraceLinePrefix(line, kMaxLength) : 0;
    const int room = kMaxLength - length;
    const ZyvFormattedMessage result = ZyvFormatMessage(line + length, room, format, args);
    if (result.bBadFormat) {
        length += ZyvSnwprintf(line + length, room, L"!!!badfmt:%s", format);
        line[length++] = L'\n';
    } else {
        length = std::min(length + result.length, kMaxLength - 1);
    }
    if (result.bCut) {
        line[length++] = L'\n';
        line[length++] = L'|';
    }
    line[length] = 0;
    m_bAtLineStart = result.bCut || (length > 0 && line[length - 1] == L'\n');
    return length;
}

void ZyvTrace(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ZyvTraceFormat(format, args);
    va_end(args);
}

void ZyvTraceFormat(const wchar_t* format, va_list args) {
    const CZyvStaticCritSecLock lock(g_traceLock);
    CZyvTraceLineBuilder::Buffer line;
    g_lineBuilder.Build(line, format, args);
}
