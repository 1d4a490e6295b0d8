#include "zyv-lib/portable/util/zyv-time.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <cwchar>
#include <iterator>

#include <windows.h>

namespace {

constexpr ZyvAssertSite kNoTarget{"zyv-time", 473};
constexpr ZyvAssertSite kFileTimeBefore1970{"zyv-time", 69};
constexpr ZyvAssertSite kFileTimeBeyond32Bits{"zyv-time", 71};

constexpr uint64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr unsigned kMillisecondsPerSecond = 1000;
constexpr int kTmBaseYear = 1900;
constexpr size_t kTimeTextSize = 128;

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool CheckTarget(const tm* target) {
    if (!target)
        AtlThrow(kZyvFail, kNoTarget);
    return target != nullptr;
}

CZyvTime OutOfRange(int64_t nearest, const ZyvAssertSite& site) {
    ZyvReport(site);
    return CZyvTime(nearest);
}

} // namespace

// Times before 1970 are refused here: some runtimes answer them with the invalid-parameter handler.
tm* CZyvTime::GetLocalTm(tm* target) const {
    return CheckTarget(target) && m_seconds >= 0 && _localtime64_s(target, &m_seconds) == 0 ? target
                                                                                            : nullptr;
}

tm* CZyvTime::GetUtcTm(tm* target) const {
    return CheckTarget(target) && m_seconds >= 0 && _gmtime64_s(target, &m_seconds) == 0 ? target : nullptr;
}

int CZyvTime::GetYear() const {
    tm fields;
    return GetLocalTm(&fields) ? fields.tm_year + kTmBaseYear : 0;
}

int CZyvTime::GetMonth() const {
    tm fields;
    return GetLocalTm(&fields) ? fields.tm_mon + 1 : 0;
}

uint64_t ZyvTimeToFileTime(CZyvTime time) {
    if (time.GetTime() == 0)
        return 0;
    return (static_cast<uint32_t>(time.GetTime()) + kSecondsFrom1601To1970) * kTicksPerSecond;
}

CZyvTime ZyvFileTimeToTime(uint64_t fileTime) {
    if (fileTime == 0)
        return CZyvTime();
    const int64_t seconds = static_cast<int64_t>(fileTime / kTicksPerSecond - kSecondsFrom1601To1970);
    if (seconds < 0)
        return OutOfRange(0, kFileTimeBefore1970);
    if (seconds >= UINT32_MAX)
        return OutOfRange(UINT32_MAX, kFileTimeBeyond32Bits);
    return CZyvTime(seconds);
}

CZyvString& ZyvFormatTime(CZyvString& text, CZyvTime time, const wchar_t* format, bool bLocal) {
    if (time.GetTime() == 0)
        return text = L"(null-time)";
    tm fields;
    if (!(bLocal ? time.GetLocalTm(&fields) : time.GetUtcTm(&fields)))
        return text = L"(bad-null-time)";
    // Some runtimes accept a text that fills the size given, and put the terminator behind it.
    wchar_t buffer[kTimeTextSize + 1];
    const size_t length = wcsftime(buffer, kTimeTextSize, format, &fields);
    return text = length > 0 && length < kTimeTextSize ? buffer : L"(bad-time)";
}

CZyvString& ZyvFormatLocalTime(CZyvString& text, CZyvTime time) {
    return ZyvFormatTime(text, time, L"%Y-%m-%d %H:%M:%S", true);
}

bool ZyvFormatHttpDate(uint32_t seconds, CZyvString& text, CZyvString& error) {
    tm utc;
    if (!CZyvTime(seconds).GetUtcTm(&utc))
        return ZyvFail(error, L"bad null time");
    if (utc.tm_wday < 0 || utc.tm_wday >= std::ssize(kWeekdays))
        return ZyvFail(error, L"DOW out of range");
    if (utc.tm_mon < 0 || utc.tm_mon >= std::ssize(kMonths))
        return ZyvFail(error, L"month out of range");

    text = ZyvFormatted(L"%S, %02d %S %04d %02d:%02d:%02d GMT", kWeekdays[utc.tm_wday], utc.tm_mday,
                        kMonths[utc.tm_mon], utc.tm_year + kTmBaseYear, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return true;
}

int ZyvSleepSeconds(unsigned seconds) {
    Sleep(seconds * kMillisecondsPerSecond);
    return 0;
}
