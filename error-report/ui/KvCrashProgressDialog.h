#pragma once

#include "error-report/ui/KvIndirectDialogImpl.h"

// The modeless window that says what the crash report is doing. Create shows it at once; DestroyWindow or the
// end of the object closes it.
class CKvCrashProgressDialog : public CKvIndirectDialogImpl {
public:
    static constexpr WORD kTextId = 101;

    Answer ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows the text on the screen at once, with no need of a message loop, and tells the reports that wait
    // for their turn that this one goes on. Shows nothing without a window.
    void ShowStep(const wchar_t* text) const;
    // Handles what the window has to paint, and no other message: meanwhile the user can act on no window.
    void HandlePaint() const;

private:
    void BuildTemplate(CKvDialogTemplate& layout) const override;
    BOOL OnInitDialog();
};
