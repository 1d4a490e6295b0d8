#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstdint>
#include <ctime>

// Seconds since 1970-01-01 00:00 UTC. 0 stands for no time.
class CZyvTime {
public:
    constexpr CZyvTime() = default;
    constexpr explicit CZyvTime(int64_t seconds) : m_seconds(seconds) {}
    static CZyvTime Now() { return CZyvTime(_time64(nullptr)); }

    constexpr int64_t GetTime() const { return m_seconds; }

    // Fill and give back the target; null when the time has no calendar form.
    tm* GetLocalTm(tm* target) const;
    tm* GetUtcTm(tm* target) const;

    // In local time, the month from 1 to 12; 0 when the time has no calendar form.
    int GetYear() const;
    int GetMonth() const;

private:
    int64_t m_seconds = 0;
};

// Between a time and a FILETIME as one number. 0 stays 0, and only times of 32 unsigned bits convert: a
// FILETIME outside them is a non-fatal assertion and gives the nearest end of that range.
uint64_t ZyvTimeToFileTime(CZyvTime time);
CZyvTime ZyvFileTimeToTime(uint64_t fileTime);

// Takes a wcsftime format and gives back `text`. What cannot be formatted becomes a remark in parentheses.
CZyvString& ZyvFormatTime(CZyvString& text, CZyvTime time, const wchar_t* format, bool bLocal);
// As in "2024-02-29 13:05:09".
CZyvString& ZyvFormatLocalTime(CZyvString& text, CZyvTime time);
// As in "Sun, 06 Nov 1994 08:49:37 GMT".
bool ZyvFormatHttpDate(uint32_t seconds, CZyvString& text, CZyvString& error);

// Always returns 0.
int ZyvSleepSeconds(unsigned seconds);
