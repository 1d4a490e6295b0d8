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

// Held while a report runs. The reports of the process take turns, so that no two of them cover each other's
// windows. A thread may take its turn again while it holds it. Another waits for it until ten seconds have
// passed since the holder's last step, or since its own start when that is later, and is then left without
// it; while the holder waits for its user, the others wait too, for ten minutes at most. The turn is given up
// also when a handler further out unwinds the stack past it, as a host does that leaves a report at a fault
// inside it. A local variable, as its base says.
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

// Says that the report which holds the turn on this thread goes on with its next step. Does nothing on
// another thread.
void KvNoteReportStep();

// While it lives, the report which holds the turn on this thread waits for its user's answer. A local
// variable; a host that unwinds past it ends the wait with the turn.
class CKvWaitForUser {
public:
    CKvWaitForUser();
    CKvWaitForUser(const CKvWaitForUser&) = delete;
    CKvWaitForUser& operator=(const CKvWaitForUser&) = delete;
    ~CKvWaitForUser();

private:
    bool m_bOwn;
};

// The thread whose fault the calling thread reports, or else the calling thread.
DWORD KvGetFailingThreadId();
