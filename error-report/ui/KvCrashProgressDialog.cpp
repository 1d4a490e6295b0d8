#include "error-report/ui/KvCrashProgressDialog.h"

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
    if (m_window && SetDlgItemTextW(m_window, kTextId, text))
        RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}
