#include "platform/window/KvHeldQuit.h"

CKvHeldQuit::CKvHeldQuit() : CKvHandlerRecord(OnUnwind) {
    MSG quit;
    m_bHeld = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    m_exitCode = m_bHeld ? quit.wParam : 0;
}

CKvHeldQuit::~CKvHeldQuit() {
    Release();
}

EXCEPTION_DISPOSITION CKvHeldQuit::OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*) {
    if (exception->ExceptionFlags & EXCEPTION_UNWIND)
        static_cast<CKvHeldQuit*>(static_cast<CKvHandlerRecord*>(record))->Release();
    return ExceptionContinueSearch;
}

void CKvHeldQuit::Release() {
    if (m_bHeld)
        PostQuitMessage(static_cast<int>(m_exitCode));
    m_bHeld = false;
}
