#include "platform/window/KvSubclassedWindow.h"

#include <utility>

namespace {

// The window's user data belongs to whoever made the window.
constexpr wchar_t kObjectProperty[] = L"KvSubclassedWindow";

} // namespace

CKvSubclassedWindow::~CKvSubclassedWindow() {
    Detach();
}

bool CKvSubclassedWindow::SubclassWindow(HWND window) {
    if (m_window || GetPropW(window, kObjectProperty) || !SetPropW(window, kObjectProperty, this))
        return false;
    const LONG_PTR previous =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetWindowProc()));
    if (!previous) {
        RemovePropW(window, kObjectProperty);
        return false;
    }
    m_previousProc = reinterpret_cast<WNDPROC>(previous);
    m_window = window;
    return true;
}

// Even when someone has subclassed the window after us: their chain would lead into a DLL that may be gone.
void CKvSubclassedWindow::Detach() {
    if (const HWND window = std::exchange(m_window, nullptr)) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
        RemovePropW(window, kObjectProperty);
    }
}

LRESULT CALLBACK CKvSubclassedWindow::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* const self = static_cast<CKvSubclassedWindow*>(GetPropW(window, kObjectProperty));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);

    const WNDPROC previous = self->m_previousProc;
    const Answer answer = self->ProcessWindowMessage(message, wParam, lParam);
    const LRESULT result = answer ? *answer : CallWindowProcW(previous, window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        self->Detach();
        self->OnFinalMessage(window);
    }
    return result;
}
