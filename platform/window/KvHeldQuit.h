#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"

// While it lives, a WM_QUIT that waited in the thread's queue is kept out of it, so that a modal loop run
// meanwhile is really shown instead of ending at once. The message is posted again at the end, also when a
// handler further out unwinds the stack past it and no destructor runs. A local variable, as its base says.
class CKvHeldQuit : CKvHandlerRecord {
public:
    CKvHeldQuit();
    ~CKvHeldQuit();

private:
    static EXCEPTION_DISPOSITION OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*);
    void Release();

    bool m_bHeld = false;
    WPARAM m_exitCode = 0;
};
