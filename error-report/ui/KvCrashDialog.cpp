#include "error-report/ui/KvCrashDialog.h"

#include "error-report/ui/KvWindow.h"
#include "kv-settings.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr WORD kNoId = 0xFFFF;

constexpr wchar_t kQuestion[] = L"Kavitane has encountered a problem and will be closed now.\r\n"
                                L"Would you like to send a diagnostic file to help us fix the problem?";
constexpr wchar_t kExplanation[] = L"This file does not contain any private information from your PC.\r\n"
                                   L"If Kavitane cannot send this file, please email it to %s.\r\n"
                                   L"This file will be sent:";
constexpr wchar_t kOpenTicket[] = L"Open IE window to create a ticket in Kavitane Support System";

} // namespace

CKvCrashDialog::CKvCrashDialog(const wchar_t* zipPath) {
    if (zipPath)
        ZyvWmemcpy(m_zipPath, zipPath, ZyvWcsNLen(zipPath, MAX_PATH - 1));
}

void CKvCrashDialog::BuildTemplate(CKvDialogTemplate& layout) const {
    const CZyvString explanation = ZyvFormatted(kExplanation, kKvSupportEmail);
    const KvDialogItem items[] = {
        {kKvStaticClass, kNoId, {7, 9, 273, 20}, WS_GROUP, 0, kQuestion},
        {kKvStaticClass, kNoId, {7, 29, 273, 30}, WS_GROUP, 0, explanation},
        {kKvStaticClass, kLinkId, {7, 62, 273, 8}, WS_GROUP, 0, L""},
        {kKvButtonClass, kOpenTicketId, {7, 79, 218, 10}, WS_TABSTOP | BS_AUTOCHECKBOX, 0, kOpenTicket},
        {kKvButtonClass, kYes, {179, 94, 50, 14}, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, L"Yes"},
        {kKvButtonClass, kNo, {233, 94, 50, 14}, WS_TABSTOP, 0, L"No"},
    };

    layout.AddHeader(KvMakeDialogHeader(L"Reporting a crash - Kavitane", 290, 115, false));
    for (const KvDialogItem& item : items)
        layout.AddItem(item);
}

CKvWindowBase::Answer CKvCrashDialog::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    if (const WORD id = LOWORD(wParam); message == WM_COMMAND && (id == kYes || id == kNo)) {
        OnAnswer(id);
        return 0;
    }
    return {};
}

BOOL CKvCrashDialog::OnInitDialog() {
    KvAddDialogMarker(m_window);
    // Before the link makes its tooltip: Wine does not make the owner of a pop-up topmost.
    KvPlaceDialog(m_window);
    if (m_link.SubclassWindow(GetDlgItem(m_window, kLinkId))) {
        m_link.Init();
        m_link.SetHyperLink(m_zipPath);
    }
    CheckDlgButton(m_window, kOpenTicketId, m_bOpenTicket ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CKvCrashDialog::OnAnswer(WORD buttonId) {
    m_bOpenTicket = IsDlgButtonChecked(m_window, kOpenTicketId) == BST_CHECKED;
    m_answer = buttonId;
    EndDialog(m_window, buttonId);
}
