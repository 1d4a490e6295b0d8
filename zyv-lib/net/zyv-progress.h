#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstdint>

enum ZyvProgressKind : int {
    kZyvProgressReceived = 0, // bytes of the response body; -1 at the start of an exchange
    kZyvProgressSent = 1,     // bytes of the request
};

enum ZyvLogLevel : int {
    kZyvLogFallback = 1,
    kZyvLogInfo = 2,
    kZyvLogDetail = 3, // dumps of requests and responses
};

// Through this the network client reports progress, asks whether to stop, and logs, all on the thread that
// runs the exchange. The client takes it as a pointer that may be null (no reports, no stop, no log).
class CZyvProgressCallback {
public:
    virtual ~CZyvProgressCallback() = default;

    // False stops the exchange, which then fails with the code and the text left here.
    virtual bool OnProgress(int kind, int64_t amount, int& code, CZyvString& error) = 0;
    virtual bool IsStopRequested() = 0;
    virtual void Log(int level, const CZyvString& text) = 0;
    virtual bool IsLogLevelOn(int level) = 0;

    // Hands the scaled amount to OnProgress. True without a callback or without `bReport`.
    static bool Progress(CZyvProgressCallback* callback, int kind, int64_t amount, bool bReport, int& code,
                         CZyvString& error) {
        return !callback || !bReport || callback->OnProgress(kind, callback->Scale(amount), code, error);
    }

    // Amounts become (amount + offset) * multiplier / divisor + base; a divisor of 0 leaves them as they are.
    int64_t divisor = 0;
    int64_t offset = 0;
    int64_t multiplier = 0;
    int64_t base = 0;

private:
    int64_t Scale(int64_t amount) const {
        return divisor == 0 ? amount : (amount + offset) * multiplier / divisor + base;
    }
};

inline void ZyvLogTo(CZyvProgressCallback* callback, int level, const CZyvString& text) {
    if (callback)
        callback->Log(level, text);
}
