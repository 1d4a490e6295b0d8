#include "zyv-lib/windows/ZyvWin.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

constexpr ZyvAssertSite kClassNameCut{"ZyvWin", 29};
constexpr ZyvAssertSite kComparedClassNameCut{"ZyvWin", 48};

constexpr int kLongestClassName = 2047;
constexpr int kMouseRange = 65535;

CZyvString ReadClassName(HWND window, const ZyvAssertSite& whenCut) {
    wchar_t name[kLongestClassName + 1] = {};
    const int length = GetClassNameW(window, name, kLongestClassName);
    if (length <= 0)
        return {};
    if (length < kLongestClassName - 1)
        return CZyvString(name, length);
    ZyvReport(whenCut);
    return CZyvString(name, kLongestClassName);
}

HWND GetParentBelowDesktop(HWND window) {
    const HWND parent = GetParent(window);
    return parent == GetDesktopWindow() ? nullptr : parent;
}

HWND FindVisibleByClass(const wchar_t* className, HWND parent, HWND after) {
    HWND window = after;
    do {
        window = FindWindowExW(parent, window, className, nullptr);
    } while (window && !IsWindowVisible(window));
    return window;
}

HWND FindByClassPrefix(const wchar_t* prefix, HWND parent, HWND start) {
    HWND window = start ? start : GetWindow(parent ? parent : GetDesktopWindow(), GW_CHILD);
    while (window && !ZyvStartsWith(ZyvGetWindowClassName(window), prefix))
        window = GetWindow(window, GW_HWNDNEXT);
    return window;
}

LONG ToMouseRange(LONG pixels, int screenMetric) {
    return static_cast<LONG>(int64_t{pixels} * kMouseRange / std::max(GetSystemMetrics(screenMetric), 1));
}

INPUT MakeMouseInput(int x, int y, DWORD action) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = action | MOUSEEVENTF_ABSOLUTE;
    return input;
}

bool SendAndYield(std::span<INPUT> inputs) {
    if (ZyvSendInput(inputs.size(), inputs.data(), sizeof(INPUT)) != inputs.size())
        return false;
    Sleep(0);
    return true;
}

} // namespace

CZyvString ZyvGetWindowClassName(HWND window) {
    return ReadClassName(window, kClassNameCut);
}

bool ZyvWindowClassIs(HWND window, const wchar_t* className) {
    const CZyvString name = ReadClassName(window, kComparedClassNameCut);
    return !name.IsEmpty() && name == className;
}

HWND ZyvGetRootWindow(HWND window) {
    while (const HWND parent = GetParentBelowDesktop(window))
        window = parent;
    return window;
}

HWND ZyvGetTopLevelWindow(HWND window) {
    while (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) {
        const HWND parent = GetParentBelowDesktop(window);
        if (!parent)
            break;
        window = parent;
    }
    return window;
}

HWND ZyvFindChildWindow(const wchar_t* className, bool bPrefix, HWND parent, HWND start) {
    return bPrefix ? FindByClassPrefix(className, parent, start)
                   : FindVisibleByClass(className, parent, start);
}

void ZyvScreenToMouseCoords(const POINT& screen, POINT& mouse) {
    mouse = {ToMouseRange(screen.x, SM_CXSCREEN), ToMouseRange(screen.y, SM_CYSCREEN)};
}

UINT ZyvSendInput(UINT count, INPUT* inputs, int inputSize) {
    return SendInput(count, inputs, inputSize);
}

bool ZyvMouseMoveTo(int x, int y) {
    INPUT move[] = {MakeMouseInput(x, y, MOUSEEVENTF_MOVE)};
    return SendAndYield(move);
}

bool ZyvMouseClick(int x, int y) {
    // The input stream names physical buttons; the system swaps them afterwards.
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    INPUT click[] = {MakeMouseInput(x, y, swapped ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                     MakeMouseInput(x, y, swapped ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
    return SendAndYield(click);
}

bool ZyvClickAt(int x, int y) {
    return ZyvMouseMoveTo(x, y) && ZyvMouseClick(x, y);
}
