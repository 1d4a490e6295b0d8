#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

class CZyvProxyScriptSite;

// The thread on which one proxy script runs, with COM of its own, so that a script that never ends cannot
// hold its caller. An engine that can be interrupted stops such a script; where it cannot, the request is
// given up and the thread is left to the script at the lowest priority, keeping this module loaded until it
// ends. For one calling thread.
class CZyvProxyScriptThread {
public:
    CZyvProxyScriptThread();
    CZyvProxyScriptThread(const CZyvProxyScriptThread&) = delete;
    CZyvProxyScriptThread& operator=(const CZyvProxyScriptThread&) = delete;
    // Tells the thread to stop its script and end, without waiting for it.
    ~CZyvProxyScriptThread();

    // As the script site's own, but from this thread. A request that is given up answers kZyvScriptTimedOut,
    // and every later one E_UNEXPECTED.
    HRESULT Start(const CZyvStringA& script);
    HRESULT CallFindProxyForURL(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer);

private:
    struct Job;

    static DWORD WINAPI Serve(void* job);
    static HRESULT Answer(CZyvProxyScriptSite& site, Job& job);
    HRESULT Ask(int request);
    void Abandon();

    Job* m_job = nullptr; // shared with the thread; null when the thread did not start or was given up
    CZyvHandle m_thread;
};
