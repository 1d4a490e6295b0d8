#include "platform/window/KvWindowBase.h"

#include <algorithm>

namespace {

RECT GetWorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// Along one axis. What is too large for the limits keeps its start, and so its title bar, inside them.
LONG Center(LONG size, LONG start, LONG end, LONG lowLimit, LONG highLimit) {
    return std::max(lowLimit, std::min(start + (end - start - size) / 2, highLimit - size));
}

} // namespace

void KvCenterWindow(HWND window) {
    const bool bChild = GetWindowLongW(window, GWL_STYLE) & WS_CHILD;
    const HWND reference = bChild ? GetParent(window) : GetWindow(window, GW_OWNER);

    RECT limits = GetWorkArea(reference ? reference : window);
    if (bChild)
        GetClientRect(reference, &limits);
    RECT over = limits;
    if (!bChild && IsWindowVisible(reference) && !IsIconic(reference))
        GetWindowRect(reference, &over);

    RECT own{};
    GetWindowRect(window, &own);
    const LONG x = Center(own.right - own.left, over.left, over.right, limits.left, limits.right);
    const LONG y = Center(own.bottom - own.top, over.top, over.bottom, limits.top, limits.bottom);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
