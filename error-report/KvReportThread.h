// Runs the report of a structured exception on a thread of its own, while the thread that failed waits. The
// failing thread may have too little stack left to run a report, or may hold a lock that the report needs,
// such as the heap's or the loader's; the report's thread has its own stack and holds nothing.
#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <windows.h>

#include <optional>

// Runs on the report's thread. `lastError` is the failing thread's last error at the fault.
using KvReportWork = void (*)(EXCEPTION_POINTERS* pointers, DWORD lastError);

// Returns when the work is done, or has failed, or could not begin within a bound because a lock that it
// needs stays taken. In each case the exception may then travel on. When no thread can be had, the work runs
// on the calling thread. Call it from the failing thread only.
void KvReportOnOwnThread(EXCEPTION_POINTERS* pointers, KvReportWork work);

// Held while a report runs. The reports of the process take turns, so that no two of them choose the same
// file names or cover each other's windows. A thread may take its turn again while it holds it. The turn
// is given up also when a handler further out unwinds the stack past it, as a host does that leaves a
// report at a fault inside it. A local variable, as its base says.
class CKvReportTurn : CKvHandlerRecord {
public:
    CKvReportTurn();

private:
    static EXCEPTION_DISPOSITION OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*);

    std::optional<CZyvStaticCritSecLock> m_lock;
};

// The thread whose fault the calling thread reports, or else the calling thread.
DWORD KvGetFailingThreadId();
