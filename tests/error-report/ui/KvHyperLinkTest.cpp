// Shares: desktop
#include "error-report/ui/KvHyperLink.h"

#include "error-report/ui/KvLinkColors.h"
#include "tests/error-report/ui/WindowProbes.h"
#include "tests/support/private-registry.h"
#include "tests/support/test-window.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kWidth = 280;
constexpr int kHeight = 40;
constexpr int kLinkId = 7;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPurple = RGB(128, 0, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr wchar_t kSettings[] = L"Software\\Microsoft\\Internet Explorer\\Settings";
// Given nothing to run, it ends at once and shows no window.
constexpr wchar_t kHarmlessProgram[] = L"rundll32.exe";

// Where a control paints in one colour.
struct Ink {
    int pixels = 0;
    int left = kWidth;
    int right = 0;
    int longestRun = 0;

    bool IsUnderlined() const { return pixels > 0 && longestRun == right - left; }
};

Ink FindInk(HWND control, COLORREF color) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, kWidth, kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const CZyvGdiObject<HBITMAP> bitmap(
        CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    const CZyvHolder<HDC, DeleteDC> dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.Get(), bitmap.Get());
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    GdiFlush();

    Ink ink;
    const auto* pixel = static_cast<const RGBQUAD*>(bits);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0, run = 0; x < kWidth; ++x, ++pixel) {
            run = RGB(pixel->rgbRed, pixel->rgbGreen, pixel->rgbBlue) == color ? run + 1 : 0;
            if (run)
                ink = {ink.pixels + 1, std::min(ink.left, x), std::max(ink.right, x + 1),
                       std::max(ink.longestRun, run)};
        }
    }
    return ink;
}

// A static control in a white parent whose font has sharp edges, and which notes what the link tells it.
struct Page {
    static inline std::string g_heard;
    static inline HFONT g_font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                                             NONANTIALIASED_QUALITY, 0, L"Arial");

    static LRESULT CALLBACK Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        const HWND link = GetDlgItem(window, kLinkId);
        if (message == WM_GETFONT)
            return reinterpret_cast<LRESULT>(g_font);
        if (message == WM_CTLCOLORSTATIC)
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        if (message == WM_COMMAND && wParam == kLinkId && lParam == reinterpret_cast<LPARAM>(link))
            g_heard += "command ";
        if (message == WM_NOTIFY && wParam == kLinkId) {
            const auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom == link && header->idFrom == kLinkId && header->code == NM_CLICK)
                g_heard += "click ";
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    explicit Page(const wchar_t* text, DWORD linkStyle = 0, DWORD staticStyle = SS_LEFT)
        : control(CreateWindowW(L"Static", text, WS_CHILD | WS_VISIBLE | staticStyle, 0, 0, kWidth, kHeight,
                                parent, reinterpret_cast<HMENU>(kLinkId), nullptr, nullptr)),
          link(linkStyle) {
        REQUIRE(link.SubclassWindow(control));
        link.Init();
    }

    Ink Find(COLORREF color) const { return FindInk(control, color); }
    LRESULT Send(UINT message, WPARAM wParam = 0) const { return SendMessageW(control, message, wParam, 0); }
    void Mouse(UINT message, int x) const { SendMessageW(control, message, 0, MAKELPARAM(x, 5)); }
    std::string Drag(int from, int to) const {
        Mouse(WM_LBUTTONDOWN, from);
        Mouse(WM_LBUTTONUP, to);
        return std::exchange(g_heard, {});
    }
    std::string Click(int x) const { return Drag(x, x); }

    CTestWindow parent{L"LinkPage", WS_POPUP | WS_VISIBLE, nullptr, Handle};
    HWND control;
    CKvHyperLink link;
};

struct NoSettings {
    CPrivateRegistry registry;
};

} // namespace

TEST_CASE("colour texts are three numbers") {
    const std::pair<std::wstring, COLORREF> cases[] = {
        {L"0,128,255", 0xFF8000}, {L" 1, 2, 3", 0x030201}, {L"257,-2,3,4", 0x03FE01},
        {L",x,3", 0x030000},      {L"0,128", CLR_INVALID}, {L"1,2,", CLR_INVALID},
        {L"red", CLR_INVALID},    {L"", CLR_INVALID},      {L"1,-1,3", CLR_INVALID},
    };
    for (auto [text, color] : cases)
        CHECK(KvParseRgbColor(text.data()) == color);
}

TEST_CASE_FIXTURE(NoSettings, "a link is blue and underlined on its parent's brush, and grey when disabled") {
    const Page page(L"some link");
    const Ink blue = page.Find(kBlue);
    CHECK(blue.IsUnderlined());
    CHECK(blue.pixels + page.Find(kWhite).pixels == kWidth * kHeight);

    EnableWindow(page.control, FALSE);
    CHECK(page.Find(GetSysColor(COLOR_GRAYTEXT)).pixels == blue.pixels);

    EnableWindow(page.control, TRUE);
    SetFocus(page.control);
    CHECK(page.Find(kBlack).right == blue.right); // the focus rectangle
}

TEST_CASE_FIXTURE(NoSettings, "Space opens the link, which only then turns to the visited colour") {
    Page page(L"label");
    page.link.SetHyperLink(L"C:\\no-such-file.zip");
    page.Send(WM_CHAR, ' ');
    page.link.SetHyperLink(kHarmlessProgram);
    page.Send(WM_CHAR, 'x');
    CHECK(page.Find(kBlue).IsUnderlined());

    page.Send(WM_CHAR, ' ');
    CHECK(page.Find(kPurple).IsUnderlined());
    CHECK(page.Find(kBlue).pixels == 0);
}

TEST_CASE_FIXTURE(NoSettings, "the user's link colours count when they are short, terminated texts") {
    registry.SetString(kSettings, L"Anchor Color", L"0,128,255");
    registry.SetString(kSettings, L"Anchor Color Visited", L"200,100,100");
    {
        const Page page(kHarmlessProgram);
        CHECK(page.Find(RGB(0, 128, 255)).IsUnderlined());
        page.Send(WM_CHAR, '\r');
        CHECK(page.Find(RGB(200, 100, 100)).IsUnderlined());
    }

    const struct {
        DWORD type;
        const wchar_t* text;
        size_t units;
    } ignored[] = {{REG_SZ, L"red", 4}, {REG_SZ, L"100,100,0100", 13}, {REG_BINARY, L"1,2,3", 6}};
    for (const auto& value : ignored) {
        registry.SetBytes(kSettings, L"Anchor Color", value.type, value.text, value.units * sizeof(wchar_t));
        CHECK(Page(L"link").Find(kBlue).IsUnderlined());
    }
}

TEST_CASE_FIXTURE(NoSettings, "only a click that starts and ends on the text counts") {
    const Page page(L"link", CKvHyperLink::kCommandButton);
    CHECK(page.Click(5) == "command ");
    CHECK(GetFocus() == page.control);
    CHECK(page.Drag(5, 200) == "");
    CHECK(page.Drag(200, 5) == "");
    CHECK(GetCapture() == nullptr);
    CHECK(page.Find(kBlue).pixels > 0);
}

TEST_CASE_FIXTURE(NoSettings, "the notify style needs the command style") {
    CHECK(Page(L"link", CKvHyperLink::kCommandButton | CKvHyperLink::kNotifyClick).Click(5) == "click ");

    const Page page(kHarmlessProgram, CKvHyperLink::kNotifyClick);
    CHECK(page.Click(5) == "");
    CHECK(page.Find(kPurple).pixels > 0);
}

TEST_CASE_FIXTURE(NoSettings, "the underline can be left out, or follow the mouse") {
    const Ink plain = Page(L"some link", CKvHyperLink::kNotUnderlined).Find(kBlue);
    CHECK(plain.pixels > 0);
    CHECK_FALSE(plain.IsUnderlined());

    const Page page(L"some link", CKvHyperLink::kLinkFontOnHover);
    CHECK(page.Find(kBlue).pixels == plain.pixels);
    for (const UINT away : {WM_MOUSEMOVE, WM_MOUSELEAVE}) {
        SetCursor(nullptr);
        page.Mouse(WM_MOUSEMOVE, 5);
        CHECK(page.Find(kBlue).IsUnderlined());
        CHECK(GetCursor() == LoadCursorW(nullptr, IDC_HAND));
        page.Mouse(away, 200);
        CHECK(page.Find(kBlue).pixels == plain.pixels);
    }
}

TEST_CASE_FIXTURE(NoSettings, "with tags only the tagged words are the link, underlined or bold") {
    constexpr DWORD kTagged = CKvHyperLink::kUseTags | CKvHyperLink::kCommandButton;
    const Ink alone = Page(L"this").Find(kBlue);
    const Ink regular = Page(L"this", CKvHyperLink::kNotUnderlined).Find(kBlue);

    const Page page(L"Read <a>this</A> first", kTagged);
    const Ink link = page.Find(kBlue);
    const Ink around = page.Find(kBlack);
    CHECK(link.pixels == alone.pixels);
    CHECK(around.pixels == Page(L"Read  first", CKvHyperLink::kNotUnderlined).Find(kBlue).pixels);
    CHECK(around.left < link.left);
    CHECK(around.right > link.right);
    CHECK(page.Click(link.left - 2) + page.Click(link.right + 2) == "");
    CHECK(page.Click(link.left) == "command ");

    const Ink bold = Page(L"<A>this</A>", kTagged | CKvHyperLink::kBoldTag).Find(kBlue);
    CHECK_FALSE(bold.IsUnderlined());
    CHECK(bold.pixels > regular.pixels);

    for (const wchar_t* untidy : {L"this", L"<A>this"})
        CHECK(Page(untidy, kTagged).Find(kBlue).pixels == alone.pixels);
}

TEST_CASE_FIXTURE(NoSettings, "the link and its tooltip follow the control's alignment and size") {
    const int width = Page(L"link").Find(kBlue).right;
    CHECK(Page(L"link", 0, SS_CENTER).Find(kBlue).left == (kWidth - width) / 2);

    const Page page(L"link", 0, SS_RIGHT);
    CHECK(page.Find(kBlue).left == kWidth - width);
    MoveWindow(page.control, 0, 0, 100, kHeight, FALSE);
    CHECK(page.Find(kBlue).left == 100 - width);
    CHECK(Tool().area.left == 100 - width);
}

TEST_CASE_FIXTURE(NoSettings, "an ampersand in a path is shown") {
    Page page(L"");
    page.link.SetHyperLink(L"C:\\RD");
    const int without = page.Find(kBlue).right;
    page.link.SetHyperLink(L"C:\\R&D");
    CHECK(page.Find(kBlue).right > without);
    CHECK((GetWindowLongW(FindOwnWindow(TOOLTIPS_CLASSW), GWL_STYLE) & TTS_NOPREFIX) != 0);
}

TEST_CASE_FIXTURE(NoSettings, "the tooltip shows the latest link, whatever the label") {
    Page page(L"first");
    CHECK(Tool().text == L"first");
    page.link.SetHyperLink(L"second");
    page.link.SetLabel(L"label");
    CHECK(Tool().count == 1);
    CHECK(Tool().text == L"second");
    CHECK(TextOf(page.control) == L"label");
}

TEST_CASE_FIXTURE(NoSettings, "the tooltip hears of the mouse unless the style says not") {
    struct CRelayCounter : CKvSubclassedWindow {
        int relayed = 0;
        Answer ProcessWindowMessage(UINT message, WPARAM, LPARAM) override {
            relayed += message == TTM_RELAYEVENT;
            return {};
        }
    };
    for (const DWORD style : {DWORD{0}, DWORD{CKvHyperLink::kNoToolTip}}) {
        const Page page(L"link", style);
        CRelayCounter toolTip;
        REQUIRE(toolTip.SubclassWindow(FindOwnWindow(TOOLTIPS_CLASSW)));
        page.Mouse(WM_MOUSEMOVE, 5);
        CHECK(toolTip.relayed == (style ? 0 : 1));
    }
}

TEST_CASE_FIXTURE(NoSettings, "a static without text keeps its own painting and is a link all over") {
    Page page(L"", CKvHyperLink::kCommandButton, SS_GRAYRECT);
    page.link.SetHyperLink(L"target");
    CHECK(page.Find(GetSysColor(COLOR_3DSHADOW)).pixels == kWidth * kHeight);
    CHECK((GetWindowLongW(page.control, GWL_STYLE) & SS_NOTIFY) != 0);
    CHECK(Tool().text == L"target");
    CHECK(page.Click(kWidth - 1) == "command ");
}

TEST_CASE_FIXTURE(NoSettings, "nothing of a link stays behind, whether the object or the window ends first") {
    const CTestWindow parent(L"LinkParent", WS_POPUP);
    const HWND control =
        CreateWindowW(L"Static", L"link", WS_CHILD, 0, 0, kWidth, kHeight, parent, nullptr, nullptr, nullptr);
    const LONG_PTR ownProc = GetWindowLongPtrW(control, GWLP_WNDPROC);
    {
        CKvHyperLink link(0);
        REQUIRE(link.SubclassWindow(control));
        CHECK_FALSE(CKvHyperLink(0).SubclassWindow(control));
        link.Init();
        CHECK(FindOwnWindow(TOOLTIPS_CLASSW));
    }
    CHECK(GetWindowLongPtrW(control, GWLP_WNDPROC) == ownProc);
    CHECK_FALSE(FindOwnWindow(TOOLTIPS_CLASSW));

    CKvHyperLink link(0);
    REQUIRE(link.SubclassWindow(control));
    link.Init();
    DestroyWindow(control);
    CHECK(link.GetHandle() == nullptr);
    CHECK_FALSE(FindOwnWindow(TOOLTIPS_CLASSW));
}
