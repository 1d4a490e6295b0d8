#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

// How long a call into a proxy script may run, not counting the time in which it waits for the user. The
// script is downloaded code, and a lookup waits for it under the discovery lock.
constexpr DWORD kZyvScriptTimeLimitMs = 5000;
// How long a call may go on in all while the script waits for the user: an alert may be shown where nobody
// can answer it.
constexpr DWORD kZyvScriptUserTimeLimitMs = 30000;
// What a call answers that ran out of time.
constexpr HRESULT kZyvScriptTimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// The thread on which one proxy script runs, with COM of its own, so that a script that never ends cannot
// hold its caller. When a call runs out of time, the engine is asked to interrupt the script; an engine that
// goes on is left to it, and the thread with it, at the lowest priority and keeping this module loaded until
// the script ends. For one calling thread.
class CZyvProxyScriptThread {
public:
    CZyvProxyScriptThread();
    CZyvProxyScriptThread(const CZyvProxyScriptThread&) = delete;
    CZyvProxyScriptThread& operator=(const CZyvProxyScriptThread&) = delete;
    // Tells the thread to stop its script and end, without waiting for it.
    ~CZyvProxyScriptThread();

    // As the script site's own, but run on the script's thread. A call that runs out of time answers
    // kZyvScriptTimedOut, and so does every later one, at once: the script is not run again, and at most one
    // thread is ever left to it. When the thread could not be started, every call answers E_UNEXPECTED.
    HRESULT Start(const CZyvStringA& script);
    HRESULT CallFindProxyForURL(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer);
    bool HasTimedOut() const { return m_bTimedOut; }

private:
    struct Job;

    static DWORD WINAPI Serve(void* job);
    static HRESULT Answer(Job& job);
    HRESULT Ask(int request);
    bool IsAnswered(DWORD milliseconds) const;
    void Abandon();

    Job* m_job = nullptr; // shared with the thread; null when the thread did not start or was left
    CZyvHandle m_thread;
    bool m_bTimedOut = false;
};
