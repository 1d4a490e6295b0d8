// How the hyperlink is laid out and painted.
#include "error-report/ui/KvHyperLink.h"

#include "error-report/ui/KvPathElision.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

namespace {

// The device context of a window, outside painting.
class CClientDc {
public:
    explicit CClientDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    CClientDc(const CClientDc&) = delete;
    CClientDc& operator=(const CClientDc&) = delete;
    ~CClientDc() { ReleaseDC(m_window, m_dc); }

    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

struct Split {
    std::wstring_view before;
    std::wstring_view after;
};

// At the first place where the tag stands, in either case.
std::optional<Split> SplitAtTag(std::wstring_view text, std::wstring_view tag) {
    const int length = static_cast<int>(tag.size());
    for (size_t at = 0; at + tag.size() <= text.size(); ++at) {
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, &text[at], length, tag.data(), length) ==
            CSTR_EQUAL)
            return Split{text.substr(0, at), text.substr(at + tag.size())};
    }
    return {};
}

// What one run of text takes, where each character advances by whole pixels.
SIZE MeasureRun(HDC dc, std::wstring_view text, std::span<int> ends = {}) {
    SIZE size{};
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr,
                          ends.empty() ? nullptr : ends.data(), &size);
    return size;
}

// Each character at the whole pixel where the measurement puts it, so that the run is as wide as measured,
// and looks the same wherever it starts. Gives the run's width.
int DrawRun(HDC dc, std::wstring_view text, int x, const RECT& area) {
    std::vector<int> advances(text.size());
    MeasureRun(dc, text, advances);
    for (size_t index = advances.size(); index-- > 1;)
        advances[index] -= advances[index - 1];
    ExtTextOutW(dc, x, area.top, ETO_CLIPPED, &area, text.data(), static_cast<UINT>(text.size()),
                advances.data());
    return std::accumulate(advances.begin(), advances.end(), 0);
}

// On one line; the file name is a run of its own, so that it looks the same after any folder.
void DrawPath(HDC dc, std::wstring_view path, RECT& area, bool bMeasureOnly) {
    const size_t nameStart = std::min(path.rfind(L'\\'), path.size());
    const std::wstring_view pieces[] = {path.substr(0, nameStart), path.substr(nameStart)};
    int x = area.left;
    for (const std::wstring_view piece : pieces)
        x += bMeasureOnly ? MeasureRun(dc, piece).cx : DrawRun(dc, piece, x, area);
    if (bMeasureOnly)
        area = {area.left, area.top, x, area.top + MeasureRun(dc, path).cy};
}

RECT GetClientArea(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

} // namespace

CKvWindowBase::Answer CKvHyperLink::ProcessDisplayMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (!m_bPaintLabel)
            return {};
        OnPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (!m_bPaintLabel)
            return {};
        Invalidate();
        return 0;
    case WM_ENABLE: RepaintNow(); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_normalFont);
    case WM_SETFONT:
        m_normalFont = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            RepaintNow();
        return 0;
    case WM_UPDATEUISTATE: // a static control would answer by drawing its plain text
        return 0;
    case WM_SIZE:
        CalcLabelRect();
        Invalidate();
        return 0;
    default: return {};
    }
}

void CKvHyperLink::RepaintNow() const {
    Invalidate();
    UpdateWindow(m_window);
}

bool CKvHyperLink::CalcLabelRect() {
    if (!m_window || GetShownText().IsEmpty())
        return false;
    const RECT client = GetClientArea(m_window);
    m_linkRect = m_bPaintLabel ? MeasureLink(CClientDc(m_window), client) : client;
    m_toolTip.MoveTool(m_linkRect);
    return true;
}

RECT CKvHyperLink::MeasureLink(HDC dc, const RECT& client) const {
    const TaggedText text = ParseTags();
    RECT link = client;
    if (!text.before.empty()) {
        RECT before = client;
        DrawPiece(dc, text.before, m_normalFont, before, DT_CALCRECT);
        link.left = before.right;
    }

    const UINT alignment = GetAlignment();
    DrawPiece(dc, text.link, m_linkFont.Get(), link, DT_CALCRECT | alignment);
    const int spare = client.right - link.right;
    if (alignment != DT_LEFT)
        OffsetRect(&link, alignment == DT_CENTER ? spare / 2 : spare, 0);
    return link;
}

// Without an opening tag the whole text is the link; without a closing one, all the rest.
CKvHyperLink::TaggedText CKvHyperLink::ParseTags() const {
    const std::wstring_view text = GetShownText().View();
    const auto opened = HasStyle(kUseTags) ? SplitAtTag(text, L"<A>") : std::nullopt;
    if (!opened)
        return {{}, text, {}};
    const Split closed = SplitAtTag(opened->after, L"</A>").value_or(Split{opened->after, {}});
    return {opened->before, closed.before, closed.after};
}

// Tagged text always starts at the left.
UINT CKvHyperLink::GetAlignment() const {
    const LONG type = HasStyle(kUseTags) ? SS_LEFT : GetWindowLongW(m_window, GWL_STYLE) & SS_TYPEMASK;
    if (type == SS_CENTER)
        return DT_CENTER;
    return type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
}

void CKvHyperLink::DrawPiece(HDC dc, std::wstring_view text, HFONT font, RECT& area, UINT format) const {
    // In a path or URL an ampersand is itself, and marks no access key.
    if (GetShownText() == m_link)
        format |= DT_NOPREFIX;
    const HGDIOBJ oldFont = SelectObject(dc, font);
    if (HasStyle(kPathEllipsis)) {
        const std::wstring shown =
            KvElidePath(text, GetClientArea(m_window).right, [dc](std::wstring_view piece) {
                RECT measured{};
                DrawPath(dc, piece, measured, true);
                return static_cast<int>(measured.right);
            });
        DrawPath(dc, shown, area, format & DT_CALCRECT);
    } else {
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, format | DT_WORDBREAK);
    }
    SelectObject(dc, oldFont);
}

void CKvHyperLink::OnPaint(HDC givenDc) const {
    PAINTSTRUCT paint;
    const HDC dc = givenDc ? givenDc : BeginPaint(m_window, &paint);
    EraseBackground(dc);
    DoPaint(dc);
    if (!givenDc)
        EndPaint(m_window, &paint);
}

void CKvHyperLink::EraseBackground(HDC dc) const {
    const LRESULT brush = SendMessageW(GetParent(m_window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(m_window));
    const RECT client = GetClientArea(m_window);
    if (brush)
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(brush));
}

void CKvHyperLink::DoPaint(HDC dc) const {
    const TaggedText text = ParseTags();
    RECT client = GetClientArea(m_window);
    RECT link = m_linkRect;
    RECT rest{link.right, link.top, client.right, client.bottom};

    SetBkMode(dc, TRANSPARENT);
    if (!text.before.empty())
        DrawPiece(dc, text.before, m_normalFont, client, DT_LEFT);
    const COLORREF normalColor = SetTextColor(dc, ChooseLinkColor());
    DrawPiece(dc, text.link, ChooseLinkFont(), link, GetAlignment());
    SetTextColor(dc, normalColor);
    if (!text.after.empty())
        DrawPiece(dc, text.after, m_normalFont, rest, DT_LEFT);

    if (GetFocus() == m_window)
        DrawFocusRect(dc, &m_linkRect);
}

COLORREF CKvHyperLink::ChooseLinkColor() const {
    if (!IsWindowEnabled(m_window))
        return GetSysColor(COLOR_GRAYTEXT);
    return m_bVisited ? m_visitedColor : m_linkColor;
}

HFONT CKvHyperLink::ChooseLinkFont() const {
    return m_linkFont && (m_bHover || !HasStyle(kLinkFontOnHover)) ? m_linkFont.Get() : m_normalFont;
}
