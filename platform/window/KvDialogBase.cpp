#include "platform/window/KvDialogBase.h"

#include "platform/com/KvComModule.h"
#include "zyv-lib/windows/KvHandlerRecord.h"

#include <windowsx.h>

namespace {

// The module's activation context for a modal run. A handler further out that unwinds the stack from inside
// one of the run's messages skips every destructor: then this record ends the activation, which would stay
// on the thread and outlive this DLL. A local variable, as its base says.
class CRunActivation : CKvHandlerRecord {
public:
    CRunActivation() : CKvHandlerRecord(OnUnwind) {}

private:
    static EXCEPTION_DISPOSITION OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*) {
        if (exception->ExceptionFlags & EXCEPTION_UNWIND)
            static_cast<CRunActivation*>(static_cast<CKvHandlerRecord*>(record))->m_activation.EndEarly();
        return ExceptionContinueSearch;
    }

    CKvActivationScope m_activation;
};

} // namespace

CKvDialogBase::~CKvDialogBase() {
    // The derived object is gone already, and must get no more messages.
    if (m_window)
        SetWindowLongPtrW(m_window, DWLP_USER, 0);
    DestroyWindow();
}

bool CKvDialogBase::DestroyWindow() {
    return m_window && ::DestroyWindow(m_window);
}

INT_PTR CKvDialogBase::RunModal(const DLGTEMPLATE* layout, HWND parent, LPARAM parameter) {
    m_run = {.parameter = parameter, .bModal = true};
    const CRunActivation activation;
    const INT_PTR result = DialogBoxIndirectParamW(g_comModule.GetInstance(), layout, parent, GetDialogProc(),
                                                   reinterpret_cast<LPARAM>(this));
    RethrowCaught();
    // The system reports a bad parent with 0, and every other failure with -1.
    return m_run.bOpened ? result : -1;
}

HWND CKvDialogBase::RunModeless(const DLGTEMPLATE* layout, HWND parent, LPARAM parameter) {
    m_run = {.parameter = parameter, .bModal = false};
    const CKvActivationScope activation;
    const HWND window = CreateDialogIndirectParamW(g_comModule.GetInstance(), layout, parent, GetDialogProc(),
                                                   reinterpret_cast<LPARAM>(this));
    RethrowCaught();
    return window;
}

INT_PTR CALLBACK CKvDialogBase::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CKvDialogBase*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self) {
        if (message != WM_INITDIALOG)
            return FALSE;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self = reinterpret_cast<CKvDialogBase*>(lParam);
        self->m_window = window;
        self->m_run.bOpened = true;
        lParam = self->m_run.parameter;
    }

    const Answer answer = self->ProcessCatching(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        self->m_window = nullptr;
        self->OnFinalMessage(window);
    }
    return answer ? SetDlgMsgResult(window, message, *answer) : FALSE;
}

CKvWindowBase::Answer CKvDialogBase::ProcessCatching(UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return ProcessWindowMessage(message, wParam, lParam);
    } catch (...) {
        if (m_run.caught)
            return {};
        m_run.caught = std::current_exception();
    }
    if (m_run.bModal)
        EndDialog(m_window, -1);
    else
        DestroyWindow();
    return {};
}

void CKvDialogBase::RethrowCaught() {
    if (m_run.caught)
        std::rethrow_exception(m_run.caught);
}
