#pragma once

#include "error-report/ui/KvHyperLink.h"
#include "error-report/ui/KvIndirectDialogImpl.h"

// Asks whether to send the diagnostic zip. DoModal gives kYes, kNo (also for Escape and the close box) or -1,
// and whatever else ended the dialog's loop; only GetAnswer tells what the user chose.
class CKvCrashDialog : public CKvIndirectDialogImpl {
public:
    static constexpr WORD kYes = IDOK;
    static constexpr WORD kNo = IDCANCEL;
    static constexpr WORD kLinkId = 101;
    static constexpr WORD kOpenTicketId = 102;

    // The path is cut to 259 characters.
    explicit CKvCrashDialog(const wchar_t* zipPath);

    Answer ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // kYes only when the user chose "Yes"; kNo for every other end, and before the dialog has run.
    WORD GetAnswer() const { return m_answer; }
    // The last state of the check box that asks for the support-ticket page; on at first.
    bool ShouldOpenTicket() const { return m_bOpenTicket; }

private:
    void BuildTemplate(CKvDialogTemplate& layout) const override;
    BOOL OnInitDialog();
    void OnAnswer(WORD buttonId);

    wchar_t m_zipPath[MAX_PATH] = {};
    CKvHyperLink m_link{CKvHyperLink::kPathEllipsis};
    bool m_bOpenTicket = true;
    WORD m_answer = kNo;
};
