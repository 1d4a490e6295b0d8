#include "error-report/ui/KvToolTip.h"

#include "platform/com/KvComModule.h"

namespace {

constexpr UINT_PTR kToolId = 1;
constexpr UINT kToolInfoSizeSinceXp = 48;
constexpr UINT kToolInfoSizeBeforeXp = 44;
static_assert(sizeof(TTTOOLINFOW) == kToolInfoSizeSinceXp);

} // namespace

bool KvIsWinXpOrLater() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExW(&version) &&
           MAKEWORD(version.dwMinorVersion, version.dwMajorVersion) >= _WIN32_WINNT_WINXP;
}

CKvToolInfo::CKvToolInfo(HWND control, const RECT& area, const wchar_t* text) : TTTOOLINFOW{} {
    cbSize = KvIsWinXpOrLater() ? kToolInfoSizeSinceXp : kToolInfoSizeBeforeXp;
    hwnd = control;
    uId = kToolId;
    rect = area;
    hinst = g_comModule.GetInstance();
    lpszText = const_cast<wchar_t*>(text);
}

void CKvToolTip::Create(HWND control) {
    const CKvActivationScope activation;
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    m_control = control;
    // Without the style, the ampersands of a path or URL would not be shown.
    m_window.Reset(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr, g_comModule.GetInstance(),
                                   nullptr));
}

void CKvToolTip::SetTool(const RECT& area, const wchar_t* text) {
    if (!m_window)
        return;
    SendMessageW(m_window.Get(), TTM_ACTIVATE, TRUE, 0);
    CKvToolInfo tool(m_control, area, text);
    SendTool(TTM_DELTOOLW, tool);
    if (!SendTool(TTM_ADDTOOLW, tool)) {
        // Version 5 of the common controls takes only the shorter record, on whichever Windows.
        m_bShortRecords = true;
        SendTool(TTM_ADDTOOLW, tool);
    }
}

void CKvToolTip::MoveTool(const RECT& area) const {
    if (m_window)
        SendTool(TTM_NEWTOOLRECTW, CKvToolInfo(m_control, area, nullptr));
}

void CKvToolTip::RelayMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    const MSG relayed{m_control, message, wParam, lParam, 0, {}};
    if (m_window)
        SendMessageW(m_window.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

LRESULT CKvToolTip::SendTool(UINT message, CKvToolInfo tool) const {
    if (m_bShortRecords)
        tool.cbSize = kToolInfoSizeBeforeXp;
    return SendMessageW(m_window.Get(), message, 0, reinterpret_cast<LPARAM>(&tool));
}
