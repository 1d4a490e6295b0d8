#pragma once

#include <activscp.h>

// How long a call into a proxy script may run. The script is downloaded code, and a lookup waits for it under
// the discovery lock.
constexpr DWORD kZyvScriptTimeLimitMs = 5000;
// What a call answers that ran out of time.
constexpr HRESULT kZyvScriptTimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// Interrupts a script engine whose call into the script runs longer than it may. It lives on the engine's
// thread for one call, with the engine alive; the interruption comes from a thread of the system's pool.
class CZyvScriptWatch {
public:
    CZyvScriptWatch(IActiveScript* engine, DWORD milliseconds);
    CZyvScriptWatch(const CZyvScriptWatch&) = delete;
    CZyvScriptWatch& operator=(const CZyvScriptWatch&) = delete;
    // Waits for an interruption that has begun.
    ~CZyvScriptWatch();

    // Whether the time ran out. The call then counts as failed, whatever the engine answered.
    bool HasFired() const { return InterlockedCompareExchange(&m_fired, 0, 0) != 0; }

private:
    static void CALLBACK Fire(void* self, BOOLEAN);

    IActiveScript* m_engine;
    HANDLE m_timer = nullptr;
    mutable LONG m_fired = 0;
};
