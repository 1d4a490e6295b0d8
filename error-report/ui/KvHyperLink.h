#pragma once

#include "error-report/ui/KvToolTip.h"
#include "platform/window/KvSubclassedWindow.h"
#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <string_view>

// Turns a static control into a hyperlink: call SubclassWindow, then Init.
// The control shows its label, or the link when it has no label. An empty text counts as none.
class CKvHyperLink : public CKvSubclassedWindow {
public:
    enum Style : DWORD {
        kNotUnderlined = 0x01,
        kLinkFontOnHover = 0x02, // the normal font is used while the mouse is elsewhere
        kCommandButton = 0x04,   // a click sends the parent WM_COMMAND and opens nothing
        kNotifyClick = 0x08,     // with kCommandButton: WM_NOTIFY with NM_CLICK instead
        kUseTags = 0x10,         // only the text between <A> and </A> is the link
        kBoldTag = 0x20,         // with kUseTags: bold instead of underlined
        kNoToolTip = 0x40,
        kPathEllipsis =
            0x80, // one line; a path too long loses the end of its folder, and keeps its file name
    };

    explicit CKvHyperLink(DWORD style) : m_style(style) {}

    Answer ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void Init();
    // Both are false when memory runs out.
    bool SetLabel(const wchar_t* text);
    bool SetHyperLink(const wchar_t* text);
    // What a click does. A link that the shell cannot open stays unvisited, and nothing is shown.
    void Navigate();

private:
    struct TaggedText {
        std::wstring_view before;
        std::wstring_view link;
        std::wstring_view after;
    };

    bool HasStyle(DWORD bits) const { return (m_style & bits) == bits; }
    bool IsClickable() const { return !m_link.IsEmpty() || HasStyle(kCommandButton); }
    bool IsOverLink(POINT point) const { return PtInRect(&m_linkRect, point); }
    void Invalidate() const;

    void AdaptStaticControl();
    void CreateLinkFont();

    Answer ProcessMouseMessage(UINT message, POINT point);
    Answer OnMouseMove(POINT point);
    Answer OnSetCursor() const;
    void SetHover(bool bHover);

    // Layout and painting, in KvHyperLinkPaint.cpp.
    Answer ProcessDisplayMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RepaintNow() const;
    bool CalcLabelRect();
    RECT MeasureLink(HDC dc, const RECT& client) const;
    const CZyvString& GetShownText() const { return m_label.IsEmpty() ? m_link : m_label; }
    TaggedText ParseTags() const;
    UINT GetAlignment() const;
    void DrawPiece(HDC dc, std::wstring_view text, HFONT font, RECT& area, UINT format) const;
    void OnPaint(HDC givenDc) const;
    void EraseBackground(HDC dc) const;
    void DoPaint(HDC dc) const;
    COLORREF ChooseLinkColor() const;
    HFONT ChooseLinkFont() const;

    CZyvString m_label;
    CZyvString m_link;
    HCURSOR m_cursor = nullptr;
    CZyvGdiObject<HFONT> m_linkFont;
    HFONT m_normalFont = nullptr;
    RECT m_linkRect{};
    CKvToolTip m_toolTip;
    COLORREF m_linkColor = RGB(0, 0, 255);
    COLORREF m_visitedColor = RGB(128, 0, 128);
    DWORD m_style;
    bool m_bPaintLabel = true;
    bool m_bVisited = false;
    bool m_bHover = false;
};
