// Runs the report of a structured exception on a thread of its own, while the thread that failed waits. The
// failing thread may have too little stack left to run a report, or may hold a lock that the report needs,
// such as the heap's or the loader's; the report's thread has its own stack and holds nothing.
#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"

#include <windows.h>

// Runs on the report's thread. `lastError` is the failing thread's last error at the fault.
using KvReportWork = void (*)(EXCEPTION_POINTERS* pointers, DWORD lastError);

// Returns when the work is done, or has failed, or could not begin within a bound because a lock that it
// needs, or the reports' turn, stays taken. In each case the exception may then travel on. Returns at once,
// and the work does not run, when the calling thread holds the loader's lock or the turn: the report's thread
// would wait for them in vain. When no thread can be had, the work runs on the calling thread. Call it from
// the failing thread only.
void KvReportOnOwnThread(EXCEPTION_POINTERS* pointers, KvReportWork work);

// Held while a report runs. The reports of the process take turns, so that no two of them choose the same
// file names or cover each other's windows. A thread may take its turn again while it holds it; another waits
// for it within the bound of the report's locks, and is then left without it. The turn is given up also when
// a handler further out unwinds the stack past it, as a host does that leaves a report at a fault inside it.
// A local variable, as its base says.
class CKvReportTurn : CKvHandlerRecord {
public:
    CKvReportTurn();
    ~CKvReportTurn();

    // False when the turn did not come in time: no report may then be made.
    bool IsHeld() const { return m_bHeld; }

private:
    static EXCEPTION_DISPOSITION OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*);
    void GiveUp();

    bool m_bHeld;
};

// The thread whose fault the calling thread reports, or else the calling thread.
DWORD KvGetFailingThreadId();
