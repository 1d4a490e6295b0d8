// Shares: desktop
#include "zyv-lib/windows/ZyvWin.h"

#include "tests/support/import-spy.h"
#include "tests/support/test-window.h"
#include "zyv-lib/windows/ZyvShell.h"

#include <cstdlib>
#include <vector>

extern decltype(&SendInput) g_sendInputSlot asm("__imp__SendInput@12");

namespace {

std::vector<DWORD> g_sentFlags;

UINT WINAPI AcceptFirstInputOnly(UINT count, INPUT* inputs, int) {
    for (UINT index = 0; index < count; ++index)
        g_sentFlags.push_back(inputs[index].mi.dwFlags);
    return 1;
}

struct Click {
    std::vector<UINT> messages;
    POINTS position{};
} g_click;

LRESULT CALLBACK RecordButtons(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_LBUTTONDOWN || message > WM_RBUTTONUP)
        return DefWindowProcW(window, message, wParam, lParam);
    g_click.messages.push_back(message);
    g_click.position = MAKEPOINTS(lParam);
    return 0;
}

Click ClickAndRecord(const POINT& screen) {
    g_click = {};
    POINT mouse{};
    ZyvScreenToMouseCoords(screen, mouse);
    REQUIRE(ZyvClickAt(mouse.x, mouse.y));
    for (int attempt = 0; attempt < 500 && g_click.messages.size() < 2; ++attempt, Sleep(10))
        ZyvPumpMessages();
    return g_click;
}

} // namespace

TEST_CASE("class names are compared whole and with regard to case") {
    const CTestWindow window(L"Sample_Frame", WS_POPUP);
    CHECK(ZyvGetWindowClassName(window) == L"Sample_Frame");
    CHECK(ZyvWindowClassIs(window, L"Sample_Frame"));
    CHECK_FALSE(ZyvWindowClassIs(window, L"sample_frame"));
    CHECK_FALSE(ZyvWindowClassIs(window, L"Sample_"));
    CHECK(ZyvGetWindowClassName(nullptr).IsEmpty());
    CHECK_FALSE(ZyvWindowClassIs(nullptr, L""));
}

TEST_CASE("the top level ends at a pop-up window, while the root is its owner") {
    const CTestWindow frame(L"Sample", WS_OVERLAPPED);
    const CTestWindow popup(L"Sample", WS_POPUP, frame);
    const CTestWindow child(L"Sample", WS_CHILD, popup);
    const CTestWindow grandchild(L"Sample", WS_CHILD, child);
    CHECK(ZyvGetTopLevelWindow(grandchild) == popup);
    CHECK(ZyvGetRootWindow(grandchild) == frame);
    CHECK(ZyvGetRootWindow(frame) == frame);
    CHECK(ZyvGetRootWindow(nullptr) == nullptr);

    const CTestWindow onDesktop(L"Sample", WS_CHILD, GetDesktopWindow());
    CHECK(ZyvGetTopLevelWindow(onDesktop) == onDesktop);
    CHECK(ZyvGetRootWindow(onDesktop) == onDesktop);
}

TEST_CASE("windows are found by class") {
    const CTestWindow frame(L"Sample_Frame", WS_POPUP | WS_VISIBLE);
    const CTestWindow other(L"Other", WS_CHILD | WS_VISIBLE, frame);
    const CTestWindow hidden(L"Pane_1", WS_CHILD, frame);
    const CTestWindow visible(L"Pane_1", WS_CHILD | WS_VISIBLE, frame);

    SUBCASE("the exact search starts after a window and skips hidden ones") {
        CHECK(ZyvFindChildWindow(L"Pane_1", false, frame, nullptr) == visible);
        CHECK(ZyvFindChildWindow(L"Pane_1", false, frame, visible) == nullptr);
        CHECK(ZyvFindChildWindow(L"Pane_", false, frame, nullptr) == nullptr);
        CHECK(ZyvFindChildWindow(L"Sample_Frame", false, nullptr, nullptr) == frame);
    }
    SUBCASE("the prefix search starts at a window and takes hidden ones") {
        CHECK(ZyvFindChildWindow(L"Pane_", true, frame, nullptr) == hidden);
        CHECK(ZyvFindChildWindow(L"Pane_", true, frame, visible) == visible);
        CHECK(ZyvFindChildWindow(L"", true, frame, nullptr) == other);
        CHECK(ZyvFindChildWindow(L"pane_", true, frame, nullptr) == nullptr);
        CHECK(ZyvFindChildWindow(L"Pane_12", true, frame, nullptr) == nullptr);
        CHECK(ZyvFindChildWindow(L"Sample_Fr", true, nullptr, nullptr) == frame);
    }
}

TEST_CASE("the screen's size maps to the end of the mouse range, also far outside it") {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    POINT point{};
    ZyvScreenToMouseCoords({width, height}, point);
    CHECK((point.x == 65535 && point.y == 65535));
    ZyvScreenToMouseCoords({-100 * width, 0}, point);
    CHECK((point.x == -6553500 && point.y == 0));
}

TEST_CASE("a click reaches the window under the point") {
    const CTestWindow window(L"Sample_Target", WS_POPUP | WS_VISIBLE, nullptr, RecordButtons);
    SetWindowPos(window, HWND_TOPMOST, 100, 100, 300, 200, 0);
    ZyvPumpMessages();

    const Click click = ClickAndRecord({250, 160});
    CHECK(click.messages == std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP});
    CHECK(std::abs(click.position.x - 150) <= 1);
    CHECK(std::abs(click.position.y - 60) <= 1);
}

TEST_CASE("swapped buttons make it a right click, and a click that is half accepted fails") {
    const CImportSpy spy(g_sendInputSlot, &AcceptFirstInputOnly);
    const BOOL wasSwapped = SwapMouseButton(TRUE);
    CHECK_FALSE(ZyvClickAt(10, 20));
    SwapMouseButton(wasSwapped);
    CHECK(g_sentFlags == std::vector<DWORD>{0x8001, 0x8008, 0x8010});
}
