#pragma once

#include "platform/window/KvWindowBase.h"

// Takes over the messages of an existing window, until the window or the object ends.
class CKvSubclassedWindow : public CKvWindowBase {
public:
    ~CKvSubclassedWindow() override;

    // False when the window is not valid, or when it or the object is already taken.
    bool SubclassWindow(HWND window);

protected:
    virtual WNDPROC GetWindowProc() { return RouteMessage; }
    // Called when the window is gone.
    virtual void OnFinalMessage(HWND) {}

private:
    static LRESULT CALLBACK RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();

    WNDPROC m_previousProc = DefWindowProcW;
};
