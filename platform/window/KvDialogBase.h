#pragma once

#include "platform/window/KvWindowBase.h"

#include <exception>

// A dialog whose messages, from WM_INITDIALOG on, reach the object. It runs under the module's activation
// context, and a dialog that is still open ends with the object.
//
// An exception cannot cross the system's frames. One that leaves the message handler closes the dialog, and
// is thrown again by the call that showed it if that has not yet returned.
class CKvDialogBase : public CKvWindowBase {
public:
    ~CKvDialogBase() override;

    // Closes a modeless dialog. False when there is none.
    bool DestroyWindow();

protected:
    // The value given to EndDialog, or -1. The parameter arrives with WM_INITDIALOG.
    INT_PTR RunModal(const DLGTEMPLATE* layout, HWND parent, LPARAM parameter);
    // Null on failure.
    HWND RunModeless(const DLGTEMPLATE* layout, HWND parent, LPARAM parameter);

    virtual DLGPROC GetDialogProc() { return RouteMessage; }
    // Called when the window is gone.
    virtual void OnFinalMessage(HWND) {}

private:
    struct Run {
        LPARAM parameter = 0;
        bool bModal = false;
        bool bOpened = false;
        std::exception_ptr caught = nullptr;
    };

    static INT_PTR CALLBACK RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    Answer ProcessCatching(UINT message, WPARAM wParam, LPARAM lParam);
    void RethrowCaught();

    Run m_run;
};
