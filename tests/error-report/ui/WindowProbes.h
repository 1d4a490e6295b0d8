// Looking at real windows from outside.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

inline std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, std::size(text));
    return text;
}

inline RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// A top-level window of this thread; null when there is none of the class.
inline HWND FindOwnWindow(const wchar_t* className, const wchar_t* title = nullptr) {
    HWND window = nullptr;
    do
        window = FindWindowExW(nullptr, window, className, title);
    while (window && GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId());
    return window;
}

// The first tool of this thread's tooltip.
struct Tool {
    Tool() {
        const HWND toolTip = FindOwnWindow(TOOLTIPS_CLASSW);
        count = SendMessageW(toolTip, TTM_GETTOOLCOUNT, 0, 0);
        wchar_t buffer[INFOTIPSIZE] = {};
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.lpszText = buffer;
        SendMessageW(toolTip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info));
        text = buffer;
        area = info.rect;
    }

    LRESULT count;
    std::wstring text;
    RECT area;
};
