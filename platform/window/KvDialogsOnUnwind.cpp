#include "platform/window/KvDialogsOnUnwind.h"

void CKvDialogsOnUnwind::Add(CKvDialogBase& dialog) {
    if (m_count < kCapacity)
        m_dialogs[m_count++] = &dialog;
}

EXCEPTION_DISPOSITION CKvDialogsOnUnwind::OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*,
                                                   void*) {
    if (exception->ExceptionFlags & EXCEPTION_UNWIND)
        static_cast<CKvDialogsOnUnwind*>(static_cast<CKvHandlerRecord*>(record))->CloseAll();
    return ExceptionContinueSearch;
}

// The newest first. Ending a modal dialog gives its owner back the input that the dialog took away.
void CKvDialogsOnUnwind::CloseAll() const {
    for (size_t index = m_count; index-- > 0;) {
        if (const HWND window = m_dialogs[index]->GetHandle()) {
            EndDialog(window, IDCANCEL);
            DestroyWindow(window);
        }
    }
}
