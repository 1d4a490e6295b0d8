#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

// Logs a failure, packs the crash zip, asks the user whether to send it, and does so. All that happens on the
// calling thread, whose messages are dispatched meanwhile. It throws nothing, and of its files deletes only a
// zip that it could not finish.
//
// `pointers` may be null. Of its record's parameters, no more are read or dumped than a record has room for.
// Unless `bShowDups` is set, the fault that the thread reported last is not reported again. While the thread
// is busy with a report, a further one only leaves a line in the log ring.
void KvReportBadError(EXCEPTION_POINTERS* pointers, const CZyvString& message, bool bMemoryFull,
                      bool bShowDups);
