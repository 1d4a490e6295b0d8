#pragma once

#include <windows.h>

// Stands on the thread's chain of structured-exception handlers while it lives, as a __try block would.
// It must be a local variable, and the only one of its kind in its stack frame: the chain has to climb the
// stack, and within one frame the compiler chooses the order.
// When a handler further out takes an exception, the system unlinks the record and no destructor runs.
class CKvHandlerRecord {
public:
    using Handler = EXCEPTION_DISPOSITION (*)(EXCEPTION_RECORD* exception, void* record, CONTEXT* context,
                                              void* dispatcher);

    explicit CKvHandlerRecord(Handler handler);
    CKvHandlerRecord(const CKvHandlerRecord&) = delete;
    CKvHandlerRecord& operator=(const CKvHandlerRecord&) = delete;
    ~CKvHandlerRecord();

    // Whether a record with this handler is on the calling thread's chain.
    static bool IsOnChain(Handler handler);

private:
    // The system fixes this layout.
    CKvHandlerRecord* m_outer;
    Handler m_handler;
};
