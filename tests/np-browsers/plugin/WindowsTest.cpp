// Finding the browser's windows among real ones, clicking into them, and the message box.
// Shares: desktop
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

constexpr RECT kSmall{200, 150, 600, 450};
constexpr DWORD kShown = WS_POPUP | WS_VISIBLE;

struct Desktop : RunningPlugin {
    void RunAs(const char* browserType) const {
        REQUIRE(Call("Initialize", {nullptr, browserType}) == kDone);
    }

    // A new window lies above the older ones, and lives to the end of the test.
    HWND Open(const wchar_t* className, DWORD style, HWND parent = nullptr, const RECT& place = kSmall) {
        return windows.emplace_back(MakeWindow(className, style, place, parent)).Get();
    }

    std::string BrowserWindowOf(HWND pluginWindow) {
        instance.SetWindow(pluginWindow);
        return Call("getHWnd");
    }

    // The number between `start` and `end` in the last thing that the product saw.
    std::string LastNoteBetween(const std::string& start, char end) {
        const Lines notes = TakeNotes();
        if (notes.empty() || !notes.back().starts_with(start))
            return "none";
        return notes.back().substr(start.size(), notes.back().find(end) - start.size());
    }

    std::string MainWindow() {
        CHECK(Call("initUI") == kDone);
        CHECK(Call("onUIEvent", {"{}"}) == kDone);
        return LastNoteBetween("engine message for window ", ':');
    }

    std::string ToolbarWindow() {
        CHECK(Call("addBrowser", {"tab", Page("tab")}) == kDone);
        CHECK(Call("updateToolbarPosition", {"tab", true}) == kDone);
        return LastNoteBetween("toolbar at (", ',');
    }

    void BringToFront(HWND window) {
        browser.RunUntilIdle();
        SetForegroundWindow(window);
        REQUIRE(GetForegroundWindow() == window);
    }

    std::vector<CWindow> windows;
};

// Waits for the next press and release of the left button. The plug-in's mouse coordinates are rounded down
// twice, so the point may be short by one pixel.
void CheckNextClick(HWND window, POINT expected) {
    constexpr DWORD kPatience = 10'000;
    for (const UINT kind : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        MSG message{};
        for (const DWORD start = GetTickCount(); message.message != kind; Sleep(1)) {
            REQUIRE(GetTickCount() - start < kPatience);
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
        const POINTS point = MAKEPOINTS(message.lParam);
        CHECK(message.hwnd == window);
        CHECK(std::abs(point.x - expected.x) <= 1);
        CHECK(std::abs(point.y - expected.y) <= 1);
    }
}

Lines g_boxTexts;

void CALLBACK ReadAndCloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND box = FindWindowW(L"#32770", L"Kavitane");
    if (!box)
        return;
    KillTimer(nullptr, timer);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[64] = {};
        if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) && GetWindowTextW(child, text, std::size(text)))
            g_boxTexts.push_back(ToUtf8(text));
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST_CASE_FIXTURE(Desktop, "getHWnd climbs past Chrome's render window, and to the top for other browsers") {
    const HWND frame = Open(L"Frame", WS_POPUP);
    const HWND tab = Open(L"Tab", WS_CHILD, frame);
    const HWND render = Open(L"Chrome_RenderWidgetHostHWND", WS_CHILD, tab);
    const HWND wrapper = Open(L"Wrapper", WS_CHILD, render);
    const HWND inWrapper = Open(L"Plugin", WS_CHILD, wrapper);

    RunAs("chrome");
    CHECK(BrowserWindowOf(wrapper) == TextOf(tab));
    CHECK(BrowserWindowOf(inWrapper) == TextOf(tab));
    CHECK(BrowserWindowOf(Open(L"Plugin", WS_CHILD, inWrapper)) == TextOf(wrapper));

    RunAs("opera");
    CHECK(BrowserWindowOf(inWrapper) == TextOf(frame));
    CHECK(BrowserWindowOf(nullptr) == "0");
    CHECK(BrowserWindowOf(GetDesktopWindow()) == "0");
}

TEST_CASE_FIXTURE(Desktop, "getHWnd answers 0 once the plug-in's window is gone, until it has a new one") {
    const HWND frame = Open(L"OperaWindowClass", WS_POPUP);
    RunAs("opera");
    {
        const CWindow doomed = MakeWindow(L"Plugin", WS_CHILD, kSmall, frame);
        CHECK(BrowserWindowOf(doomed.Get()) == TextOf(frame));
    }
    CHECK(Call("getHWnd") == "0");
    CHECK(BrowserWindowOf(Open(L"Plugin", WS_CHILD, frame)) == TextOf(frame));
}

TEST_CASE_FIXTURE(Desktop,
                  "Chrome's main window is the first that another of its windows owns, else the first") {
    RunAs("chrome");
    CHECK(MainWindow() == "none");
    const HWND owner = Open(L"Chrome_WidgetWin_0", WS_POPUP);
    const HWND newer = Open(L"Chrome_WidgetWin_0", WS_POPUP);
    CHECK(MainWindow() == TextOf(newer));

    const HWND owned = Open(L"Chrome_WidgetWin_1", WS_POPUP, owner);
    Open(L"Chrome_WidgetWin_1", WS_POPUP, Open(L"Stranger", WS_POPUP));
    CHECK(MainWindow() == TextOf(owned));
}

TEST_CASE_FIXTURE(Desktop, "Opera's main window is the first visible small one, else the first visible one") {
    RunAs("opera");
    const HWND small = Open(L"OperaWindowClass", kShown, nullptr, {0, 0, 799, 599});
    Open(L"OperaWindowClass", kShown, nullptr, {0, 0, 799, 600});
    const HWND wide = Open(L"OperaWindowClass", kShown, nullptr, {0, 0, 800, 599});
    Open(L"OperaWindowClass", WS_POPUP);
    CHECK(MainWindow() == TextOf(small));

    ShowWindow(small, SW_HIDE);
    CHECK(MainWindow() == TextOf(wide));
}

TEST_CASE_FIXTURE(Desktop,
                  "the toolbar goes to the root of the foreground window, if that is the browser's") {
    for (const auto& [browserType, className] :
         {std::pair{"chrome", L"Chrome_WidgetWin_0"}, {"opera", L"OperaWindowClass"}}) {
        RunAs(browserType);
        const HWND older = Open(className, kShown);
        const HWND topmost = Open(className, kShown);
        SetWindowPos(topmost, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

        BringToFront(Open(L"Dialog", kShown, older));
        CHECK(ToolbarWindow() == TextOf(older));
        BringToFront(Open(L"Stranger", kShown));
        CHECK(ToolbarWindow() == TextOf(topmost));
    }

    RunAs("other");
    CHECK(ToolbarWindow() == TextOf(windows.back().Get()));
    CHECK(MainWindow() == TextOf(windows.back().Get()));
}

TEST_CASE_FIXTURE(Desktop, "focusSearchBox really clicks the middle of the rectangle in the main window") {
    RunAs("chrome");
    const HWND main = Open(L"Chrome_WidgetWin_0", kShown);
    BringToFront(main);

    // Had any of these clicked, that click would come first below.
    CHECK(Call("focusSearchBox", {R"({"left":300,"top":200})"}) == kDone);
    CHECK(Call("focusSearchBox", {7}) == kDone);
    REQUIRE(Call("initUI") == kDone);
    CHECK(Call("focusSearchBox", {7}) == "undefined: arg 1 must be an string");
    CHECK(Call("focusSearchBox", {"{}"}) == kDone);
    CHECK(Call("focusSearchBox", {"{left"}) == kDone);

    CHECK(Call("focusSearchBox", {R"({"left":20,"top":10,"right":120,"bottom":50})"}) == kDone);
    CheckNextClick(main, {70, 30});

    const HWND next = Open(L"Chrome_WidgetWin_0", kShown, nullptr, {700, 500, 900, 700});
    BringToFront(next);
    CHECK(Call("focusSearchBox", {R"({"left":100,"top":60})"}) == kDone);
    CheckNextClick(next, {50, 30});
}

TEST_CASE_FIXTURE(RunningPlugin, "test shows a message box") {
    REQUIRE(SetTimer(nullptr, 0, 50, ReadAndCloseBox));
    CHECK(Call("test") == kDone);
    CHECK(g_boxTexts == Lines{"OK", "test"});
}
