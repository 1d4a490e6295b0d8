// Finding the browser's own windows, which NPAPI does not reveal, by their class names.
#include "np-browsers/plugin/KvEmbed.h"

#include "np-browsers/plugin/KvBrowser.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/windows/ZyvWin.h"

namespace {

constexpr wchar_t kChrome[] = L"chrome";
constexpr wchar_t kChromePageClass[] = L"Chrome_RenderWidgetHostHWND";
constexpr wchar_t kChromeClassPrefix[] = L"Chrome_WidgetWin_";

constexpr wchar_t kOpera[] = L"opera";
constexpr wchar_t kOperaClass[] = L"OperaWindowClass";
// Opera shows the extension's popup in a window smaller than this.
constexpr SIZE kOperaPopupLimit{800, 600};

HWND Outermost(HWND window) {
    return ZyvGetRootWindow(ZyvGetTopLevelWindow(window));
}

bool IsChromeWindow(HWND window) {
    return ZyvStartsWith(ZyvGetWindowClassName(window), kChromeClassPrefix);
}

// These two walk the top-level windows of one browser, from the first when `previous` is null.

HWND NextChromeWindow(HWND previous) {
    const HWND start = previous ? GetWindow(previous, GW_HWNDNEXT) : nullptr;
    return previous && !start ? nullptr : ZyvFindChildWindow(kChromeClassPrefix, true, nullptr, start);
}

HWND NextOperaWindow(HWND previous) {
    return ZyvFindChildWindow(kOperaClass, false, nullptr, previous);
}

// The first window of the walk that qualifies, or else its very first.
HWND PickWindow(HWND (*next)(HWND), auto qualifies) {
    const HWND first = next(nullptr);
    for (HWND window = first; window; window = next(window)) {
        if (RECT bounds; GetWindowRect(window, &bounds) && qualifies(window, bounds))
            return window;
    }
    return first;
}

} // namespace

HWND CKvEmbed::GetPluginBrowserWindow() const {
    // The browser may destroy the plug-in's window long before it gives us another.
    const HWND pluginWindow = GetPluginWindow();
    if (!IsWindow(pluginWindow) || pluginWindow == GetDesktopWindow())
        return nullptr;
    if (m_settings.browserType != kChrome)
        return ZyvGetTopLevelWindow(pluginWindow);

    HWND window = GetParent(pluginWindow);
    if (!ZyvWindowClassIs(window, kChromePageClass))
        window = GetParent(window);
    return ZyvWindowClassIs(window, kChromePageClass) ? GetParent(window) : window;
}

HWND CKvEmbed::FindBrowserWindow() const {
    const HWND front = Outermost(GetForegroundWindow());
    if (m_settings.browserType == kChrome && !IsChromeWindow(front))
        return Outermost(NextChromeWindow(nullptr));
    if (m_settings.browserType == kOpera && !(ZyvWindowClassIs(front, kOperaClass) && IsWindowVisible(front)))
        return Outermost(NextOperaWindow(nullptr));
    return front;
}

HWND CKvEmbed::FindBrowserWindowByRect(const RECT& rect) const {
    const bool bAnyRect = rect.left == rect.right || rect.top == rect.bottom;
    if (m_settings.browserType == kChrome) {
        return PickWindow(NextChromeWindow, [&](HWND window, const RECT& bounds) {
            return (bAnyRect || EqualRect(&bounds, &rect)) && IsChromeWindow(GetParent(window));
        });
    }
    if (m_settings.browserType == kOpera) {
        return PickWindow(NextOperaWindow, [&](HWND, const RECT& bounds) {
            if (!bAnyRect)
                return EqualRect(&bounds, &rect) != FALSE;
            return bounds.right - bounds.left < kOperaPopupLimit.cx &&
                   bounds.bottom - bounds.top < kOperaPopupLimit.cy;
        });
    }
    return FindBrowserWindow();
}

bool CKvEmbed::GetHWnd(const Call& call) {
    call.result = CNPVariant(int32_t{HandleToLong(GetPluginBrowserWindow())});
    return true;
}
