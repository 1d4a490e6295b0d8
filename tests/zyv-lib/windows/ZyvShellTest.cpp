#include "zyv-lib/windows/ZyvShell.h"

#include "tests/support/test-window.h"
#include "tests/zyv-lib/windows/fixtures/FixturePath.h"

namespace {

constexpr LONG kAnswer = 42;

LRESULT CALLBACK AnswerCaller(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP)
        SetWindowLongW(window, GWL_USERDATA, kAnswer);
    return DefWindowProcW(window, message, wParam, lParam);
}

struct Shell {
    CTestWindow window{L"ShellTest", 0, HWND_MESSAGE, AnswerCaller};
    std::wstring caller = FixturePath(L"window-caller.exe");
    int exitCode = 0;
    CZyvString error;
};

} // namespace

TEST_CASE_FIXTURE(Shell, "waiting for a program gives its exit code") {
    CHECK(ZyvShellEx(L"cmd.exe", L"open", L"/c exit 7", true, nullptr, exitCode, error, false));
    CHECK(exitCode == 7);
    CHECK(error.IsEmpty());
}

TEST_CASE_FIXTURE(Shell, "a pumping wait lets the program talk to our window") {
    const std::wstring handle = std::to_wstring(reinterpret_cast<UINT_PTR>(HWND{window}));
    CHECK(ZyvShellEx(caller.c_str(), nullptr, handle.c_str(), true, nullptr, exitCode, error, true));
    CHECK(exitCode == kAnswer);
}

TEST_CASE_FIXTURE(Shell, "without waiting a start succeeds but has no exit code") {
    CHECK(ZyvShellEx(caller.c_str(), L"open", nullptr, false, nullptr, exitCode, error, false));
    CHECK(exitCode == -1);
    CHECK(error.View().ends_with(L"(error 6)"));
}

TEST_CASE_FIXTURE(Shell, "a missing file is not opened") {
    CHECK_FALSE(ZyvShellOpen(L"C:\\no-such.exe", L"open", error));
    CHECK(error.View().ends_with(L"(error 2)"));
}

TEST_CASE_FIXTURE(Shell, "the pump dispatches messages but leaves a request to quit in the queue") {
    PostMessageW(window, WM_APP, 0, 0);
    PostQuitMessage(3);
    CHECK(ZyvPumpMessages() == 0);
    CHECK(GetWindowLongW(window, GWL_USERDATA) == kAnswer);

    MSG message{};
    REQUIRE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    CHECK(message.message == WM_QUIT);
    CHECK(ZyvPumpMessages() == 1);
}
