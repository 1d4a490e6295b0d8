// Runs the report of a structured exception on a thread of its own, while the thread that failed waits. The
// failing thread may have too little stack left to run a report, or may hold a lock that the report needs,
// such as the heap's or the loader's; the report's thread has its own stack and holds nothing.
#pragma once

#include <windows.h>

// Runs on the report's thread. `lastError` is the failing thread's last error at the fault.
using KvReportWork = void (*)(EXCEPTION_POINTERS* pointers, DWORD lastError);

// Returns when the work is done, or has failed, or could not begin because a lock that it needs stays taken
// for as long as a wait for the reports' turn lasts (KvReportTurn.h), or because that turn did not come. In
// each case the exception may then travel on. Returns at once, and the work does not run, when the calling
// thread holds the loader's lock or the turn: the report's thread would wait for them in vain. When no thread
// can be had, the work runs on the calling thread. Call it from the failing thread only.
void KvReportOnOwnThread(EXCEPTION_POINTERS* pointers, KvReportWork work);

// The thread whose fault the calling thread reports, or else the calling thread.
DWORD KvGetFailingThreadId();
