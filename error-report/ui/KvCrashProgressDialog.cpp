#include "error-report/ui/KvCrashProgressDialog.h"

#include "error-report/KvReportTurn.h"
#include "error-report/ui/KvWindow.h"

void CKvCrashProgressDialog::BuildTemplate(CKvDialogTemplate& layout) const {
    layout.AddHeader(KvMakeDialogHeader(L"Preparing file for Support Ticket - Kavitane", 212, 70, true));
    layout.AddItem({kKvStaticClass, kTextId, {7, 6, 198, 56}, WS_GROUP, 0, L"Progress message"});
}

CKvWindowBase::Answer CKvCrashProgressDialog::ProcessWindowMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return {};
}

BOOL CKvCrashProgressDialog::OnInitDialog() {
    KvAddDialogMarker(m_window);
    KvPlaceDialog(m_window);
    return TRUE;
}

void CKvCrashProgressDialog::ShowStep(const wchar_t* text) const {
    KvNoteReportStep();
    if (m_window && SetDlgItemTextW(m_window, kTextId, text)) {
        RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        HandlePaint();
    }
}

// Looking at the queue is also what brings the system's news of uncovered parts, and what puts the painted
// pixels on the screen.
void CKvCrashProgressDialog::HandlePaint() const {
    MSG message;
    while (m_window && PeekMessageW(&message, m_window, 0, 0, PM_REMOVE | PM_QS_PAINT))
        DispatchMessageW(&message);
}
