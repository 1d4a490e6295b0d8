#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>
#include <commctrl.h>

bool KvIsWinXpOrLater();

// Describes the one tool of a control: an area in client coordinates and its text.
class CKvToolInfo : public TTTOOLINFOW {
public:
    CKvToolInfo(HWND control, const RECT& area, const wchar_t* text);
};

// The tooltip of one area of a control. Until Create has succeeded the other members do nothing.
class CKvToolTip {
public:
    void Create(HWND control);
    void Destroy() { m_window.Reset(); }

    // Activates the tooltip. The tool replaces an earlier one.
    void SetTool(const RECT& area, const wchar_t* text);
    void MoveTool(const RECT& area) const;
    void RelayMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    LRESULT SendTool(UINT message, CKvToolInfo tool) const;

    HWND m_control = nullptr;
    CZyvHolder<HWND, DestroyWindow> m_window;
    bool m_bShortRecords = false;
};
