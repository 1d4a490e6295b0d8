#pragma once

#include <windows.h>

#include <optional>

// An object that receives the messages of one window. It belongs to that window's thread.
class CKvWindowBase {
public:
    // The answer to a message; empty leaves the message to the default processing.
    using Answer = std::optional<LRESULT>;

    CKvWindowBase() = default;
    CKvWindowBase(const CKvWindowBase&) = delete;
    CKvWindowBase& operator=(const CKvWindowBase&) = delete;

    virtual Answer ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual ~CKvWindowBase() = default;

    // Null before the object has a window and after the window is gone.
    HWND GetHandle() const { return m_window; }

protected:
    HWND m_window = nullptr;
};

// Centres a window over its parent or owner, or over the work area when there is none to be seen. The window
// is kept inside the work area.
void KvCenterWindow(HWND window);
