#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"
#include "platform/window/KvDialogBase.h"

#include <array>

// Closes the windows of the dialogs given to it when a handler further out unwinds the stack past it. No
// destructor runs then, and a dialog left open would lead its messages into objects that are gone, or into a
// DLL that is gone. On every other way out the dialogs close themselves.
//
// A local variable, as its base says, declared before the dialogs of its frame: it keeps their addresses.
class CKvDialogsOnUnwind : CKvHandlerRecord {
public:
    static constexpr size_t kCapacity = 4;

    CKvDialogsOnUnwind() : CKvHandlerRecord(OnUnwind) {}

    // At most kCapacity dialogs; a modal one may be added before it runs.
    void Add(CKvDialogBase& dialog);

private:
    static EXCEPTION_DISPOSITION OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*);
    void CloseAll() const;

    std::array<CKvDialogBase*, kCapacity> m_dialogs{};
    size_t m_count = 0;
};
