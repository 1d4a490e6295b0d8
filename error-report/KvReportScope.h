#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"

// Marks the thread as busy with a report, so that a failure inside it starts no other. The mark is a record
// on the handler chain because a flag would stay set for good if the host recovered from such a failure.
class CKvReportScope : CKvHandlerRecord {
public:
    CKvReportScope() : CKvHandlerRecord(PassOn) {}

    static bool IsActive() { return IsOnChain(PassOn); }

private:
    static EXCEPTION_DISPOSITION PassOn(EXCEPTION_RECORD*, void*, CONTEXT*, void*) {
        return ExceptionContinueSearch;
    }
};
