#include "stand-ins/browser/window.h"

#include <stdexcept>

namespace standin {

CWindow MakeWindow(const wchar_t* className, DWORD style, const RECT& place, HWND parent) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass); // fails harmlessly from the second time on

    CWindow window(CreateWindowW(className, L"", style, place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, parent, nullptr, windowClass.hInstance, nullptr));
    if (!window)
        throw std::runtime_error("cannot create a window");
    return window;
}

} // namespace standin
