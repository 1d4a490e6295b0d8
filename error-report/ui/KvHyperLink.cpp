#include "error-report/ui/KvHyperLink.h"

#include "error-report/ui/KvLinkColors.h"
#include "zyv-lib/windows/ZyvShell.h"
#include "zyv-lib/windows/ZyvWin.h"

#include <windowsx.h>

namespace {

constexpr UINT kLastMouseMessage = WM_XBUTTONDBLCLK;

// Icons, rectangles, frames and pictures.
bool ShowsNoText(LONG staticStyle) {
    const BYTE type = LOBYTE(staticStyle);
    return (type >= SS_ICON && type <= SS_WHITEFRAME) || (type >= SS_OWNERDRAW && type <= SS_ENHMETAFILE);
}

CZyvString ReadWindowText(HWND window) {
    CZyvString text;
    const int length = GetWindowTextLengthW(window);
    if (wchar_t* buffer = text.GetBuffer(length))
        text.ReleaseBuffer(GetWindowTextW(window, buffer, length + 1));
    return text;
}

// False, with the target unchanged, when memory runs out.
bool CopyText(CZyvString& target, const wchar_t* text) {
    const CZyvString copy(text);
    if (copy.GetLength() != CZyvString::StringLength(text))
        return false;
    target = copy;
    return true;
}

} // namespace

void CKvHyperLink::Init() {
    AdaptStaticControl();
    m_cursor = LoadCursorW(nullptr, IDC_HAND);
    if (m_bPaintLabel) {
        CreateLinkFont();
        KvReadLinkColors(m_linkColor, m_visitedColor);
    }
    m_toolTip.Create(m_window);

    if (m_label.IsEmpty()) {
        if (const CZyvString text = ReadWindowText(m_window); !text.IsEmpty())
            SetLabel(text);
    }
    CalcLabelRect();

    if (IsClickable())
        m_toolTip.SetTool(m_linkRect, m_link);
    else if (!m_label.IsEmpty())
        SetHyperLink(m_label);
}

void CKvHyperLink::AdaptStaticControl() {
    if (ZyvWcsICmp(ZyvGetWindowClassName(m_window), L"static") != 0)
        return;
    // Without this style a static control lets the mouse through to its parent.
    const LONG style = GetWindowLongW(m_window, GWL_STYLE) | SS_NOTIFY;
    SetWindowLongW(m_window, GWL_STYLE, style);
    m_bPaintLabel = !ShowsNoText(style);
}

void CKvHyperLink::CreateLinkFont() {
    m_normalFont = GetWindowFont(GetParent(m_window));
    if (!m_normalFont)
        m_normalFont = GetStockFont(SYSTEM_FONT);

    LOGFONTW font{};
    if (m_linkFont || !GetObjectW(m_normalFont, sizeof font, &font))
        return;
    if (HasStyle(kUseTags | kBoldTag))
        font.lfWeight = FW_BOLD;
    else if (!HasStyle(kNotUnderlined))
        font.lfUnderline = TRUE;
    m_linkFont.Reset(CreateFontIndirectW(&font));
}

bool CKvHyperLink::SetLabel(const wchar_t* text) {
    if (!CopyText(m_label, text))
        return false;
    CalcLabelRect();
    if (m_window)
        SetWindowTextW(m_window, m_label);
    Invalidate();
    return true;
}

bool CKvHyperLink::SetHyperLink(const wchar_t* text) {
    if (!CopyText(m_link, text))
        return false;
    if (m_label.IsEmpty()) {
        CalcLabelRect();
        Invalidate();
    }
    m_toolTip.SetTool(m_linkRect, m_link);
    return true;
}

void CKvHyperLink::Navigate() {
    const int id = GetDlgCtrlID(m_window);
    if (HasStyle(kCommandButton | kNotifyClick)) {
        NMHDR click{m_window, static_cast<UINT_PTR>(id), NM_CLICK};
        SendMessageW(GetParent(m_window), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&click));
    } else if (HasStyle(kCommandButton)) {
        SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(m_window));
    } else if (CZyvString error; !m_link.IsEmpty() && ZyvShellOpen(m_link, L"open", error)) {
        m_bVisited = true;
        Invalidate();
    }
}

// A null window would stand for every window on the desktop.
void CKvHyperLink::Invalidate() const {
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

CKvWindowBase::Answer CKvHyperLink::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= kLastMouseMessage) {
        if (!HasStyle(kNoToolTip))
            m_toolTip.RelayMouseMessage(message, wParam, lParam);
        return ProcessMouseMessage(message, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }

    switch (message) {
    case WM_CREATE: Init(); return 0;
    case WM_DESTROY: m_toolTip.Destroy(); return {};
    case WM_MOUSELEAVE: SetHover(false); return 0;
    case WM_SETCURSOR: return OnSetCursor();
    case WM_GETDLGCODE: return DLGC_WANTCHARS;
    case WM_CHAR:
        if (wParam == L'\r' || wParam == L' ')
            Navigate();
        return 0;
    default: return ProcessDisplayMessage(message, wParam, lParam);
    }
}

CKvWindowBase::Answer CKvHyperLink::ProcessMouseMessage(UINT message, POINT point) {
    switch (message) {
    case WM_MOUSEMOVE: return OnMouseMove(point);
    case WM_LBUTTONDOWN:
        if (IsOverLink(point)) {
            SetFocus(m_window);
            SetCapture(m_window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == m_window) {
            ReleaseCapture();
            if (IsOverLink(point))
                Navigate();
        }
        return 0;
    default: return {};
    }
}

CKvWindowBase::Answer CKvHyperLink::OnMouseMove(POINT point) {
    const bool bOverLink = IsClickable() && IsOverLink(point);
    SetHover(bOverLink);
    if (!bOverLink)
        return {};
    SetCursor(m_cursor);
    return 0;
}

// Keeps the hand that the next WM_MOUSEMOVE sets from flickering.
CKvWindowBase::Answer CKvHyperLink::OnSetCursor() const {
    POINT point{};
    if (IsClickable() && GetCursorPos(&point) && ScreenToClient(m_window, &point) && IsOverLink(point))
        return TRUE;
    return {};
}

void CKvHyperLink::SetHover(bool bHover) {
    if (!HasStyle(kLinkFontOnHover) || bHover == m_bHover)
        return;
    m_bHover = bHover;
    InvalidateRect(m_window, &m_linkRect, TRUE);
    if (bHover) {
        TRACKMOUSEEVENT request{sizeof request, TME_LEAVE, m_window, 0};
        TrackMouseEvent(&request);
    }
}
