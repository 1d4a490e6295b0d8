// Where the toolbar sits and whether it shows.
// Shares: desktop
#include "stand-ins/common/thread.h"
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

constexpr RECT kPlace{0, 0, 100, 100};

std::string ToolbarAt(HWND window, const std::string& rest) {
    return "toolbar at (" + TextOf(window) + ", " + rest + ")";
}

struct Toolbar : OpenTab {
    bool IsShown() const {
        VARIANT_BOOL visible = 1;
        CHECK(HostOf(top)->GetToolbarVisible(&visible) == S_OK);
        CHECK((visible == VARIANT_TRUE || visible == VARIANT_FALSE));
        return visible;
    }

    // The frame's window, which it tells through two interfaces.
    HWND FrameWindow() const {
        SHANDLE_PTR number = 0;
        HWND window = GetDesktopWindow();
        const HRESULT result = top->get_HWND(&number);
        CHECK(Query<IOleWindow>(top)->GetWindow(&window) == result);
        CHECK(result == (window ? S_OK : E_FAIL));
        CHECK(number == NumberOf(window));
        return window;
    }
};

} // namespace

TEST_CASE_FIXTURE(Toolbar, "the position is sent with what is given and what was stored") {
    CHECK(Call("updateToolbarPosition", {"tab"}) == kDone);
    CHECK(Call("updateToolbarPosition", {"tab", true, 12, "normal"}) == kDone);
    CHECK(Call("updateToolbarPosition", {"tab"}) == kDone);
    CHECK(Call("updateToolbarPosition", {"tab", nullptr, ""}) == kDone);
    const HWND own = instance.Window();
    CHECK(TakeNotes() ==
          Lines{ToolbarAt(own, R"(false, "chrome", null)"), ToolbarAt(own, R"(true, "chrome", "12")"),
                ToolbarAt(own, R"(true, "chrome", "12")"), ToolbarAt(own, R"(false, "chrome", null)")});
}

TEST_CASE_FIXTURE(Toolbar,
                  "the window is the reported one, else the browser's when shown, else the plug-in's") {
    CWindow chrome = MakeWindow(L"Chrome_WidgetWin_0", WS_POPUP, kPlace);
    CWindow reported = MakeWindow(L"Reported", WS_POPUP, kPlace);
    CHECK(FrameWindow() == instance.Window());

    CHECK(Call("updateToolbarPosition", {"tab", true}) == kDone);
    CHECK(FrameWindow() == chrome.Get());
    CHECK(Call("onMessage", {"tab", "top", "GetHWnd", TextOf(reported.Get()) + "px"}) == kDone);
    CHECK(FrameWindow() == reported.Get());
    CHECK(TakeNotes() == Lines{ToolbarAt(chrome.Get(), R"(true, "chrome", null)"),
                               ToolbarAt(reported.Get(), R"(true, "chrome", null)")});

    // Only a call that itself says "visible" searches.
    reported.Reset();
    CHECK(FrameWindow() == instance.Window());
    CHECK(Call("updateToolbarPosition", {"tab"}) == kDone);
    CHECK(TakeNotes() == Lines{ToolbarAt(instance.Window(), R"(true, "chrome", null)")});

    DestroyWindow(instance.Window());
    CHECK(FrameWindow() == nullptr);
}

TEST_CASE_FIXTURE(Toolbar, "a visible toolbar in another thread's window joins that thread's input") {
    const CZyvHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HWND foreign = nullptr;
    DWORD foreignThread = 0;
    const CThread thread([&] {
        const CWindow window = MakeWindow(L"Reported", WS_POPUP, kPlace);
        foreign = window.Get();
        foreignThread = GetCurrentThreadId();
        SetEvent(ready.Get());
        for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;)
            DispatchMessageW(&message);
    });
    WaitForSingleObject(ready.Get(), INFINITE);
    const auto undoJoin = [&] { return AttachThreadInput(GetCurrentThreadId(), foreignThread, FALSE); };

    CHECK(Call("onMessage", {"tab", "top", "GetHWnd", NumberOf(foreign)}) == kDone);
    CHECK_FALSE(undoJoin());
    CHECK(Call("updateToolbarPosition", {"tab", true}) == kDone);
    CHECK(undoJoin());
    PostThreadMessageW(foreignThread, WM_QUIT, 0, 0);
}

TEST_CASE_FIXTURE(Toolbar, "whether the toolbar shows follows the browser, the settings and the user") {
    constexpr struct {
        bool bVisible, bPopup, bToolbarSetting, bPopupSetting, bUserHid, bShown;
    } kCases[] = {
        {true, false, true, false, false, true},  {true, false, true, false, true, true},
        {true, false, false, true, false, false}, {false, false, true, true, false, false},
        {true, true, true, false, false, true},   {true, true, false, true, false, true},
        {true, true, false, false, false, false}, {true, true, true, true, true, false},
        {false, true, true, true, false, false},
    };
    CHECK_FALSE(IsShown());
    for (const auto& row : kCases) {
        CAPTURE(&row - kCases);
        Call("updateToolbarPosition", {"tab", row.bVisible, "id", row.bPopup ? "popup" : "Popup"});
        Call("setToolbarVisible", {row.bToolbarSetting});
        Call("setPopupToolbar", {row.bPopupSetting});
        HostOf(top)->ShowToolbar(row.bUserHid ? VARIANT_FALSE : VARIANT_TRUE);
        CHECK(IsShown() == row.bShown);
    }
}

TEST_CASE_FIXTURE(Toolbar, "becoming a popup forgets that the user hid the toolbar; staying one does not") {
    Call("setPopupToolbar", {true});
    HostOf(top)->ShowToolbar(VARIANT_FALSE);
    Call("updateToolbarPosition", {"tab", true, "id", "popup"});
    CHECK(IsShown());
    Call("updateToolbarPosition", {"tab"});
    CHECK(IsShown());

    HostOf(top)->ShowToolbar(VARIANT_FALSE);
    Call("updateToolbarPosition", {"tab", true, "id", "popup"});
    CHECK_FALSE(IsShown());
}

TEST_CASE_FIXTURE(Toolbar, "a flag is true when it reads as a whole number other than zero") {
    Call("updateToolbarPosition", {"tab", true});
    for (const ScriptValue& flag : ScriptValues{true, -1, 2.5, "1", "12px", Page("flag")}) {
        CHECK(Call("setToolbarVisible", {flag}) == kDone);
        CHECK_MESSAGE(IsShown(), Describe(flag));
    }
    for (const ScriptValue& flag : ScriptValues{false, 0, 0.4, "true", "0", "", nullptr, Undefined{}}) {
        CHECK(Call("setToolbarVisible", {flag}) == kDone);
        CHECK_FALSE_MESSAGE(IsShown(), Describe(flag));
    }
}
