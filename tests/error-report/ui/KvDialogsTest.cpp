// Shares: desktop
#include "error-report/ui/KvCrashDialog.h"
#include "error-report/ui/KvCrashProgressDialog.h"
#include "error-report/ui/KvWindow.h"

#include "kv-settings.h"
#include "tests/error-report/ui/WindowProbes.h"
#include "tests/support/assert-recorder.h"
#include "tests/support/test-window.h"

#include <functional>

namespace {

constexpr wchar_t kZipPath[] = L"C:\\Temp\\_kvcrash-20240229-120000.zip";
constexpr int kMarkerId = 13749;

// Runs the dialog and, once its message loop is idle, plays the user, who has to close it.
INT_PTR Play(CKvIndirectDialogImpl& dialog, std::function<void(HWND)> user, HWND parent = nullptr) {
    static std::function<void()> step;
    step = [&] { user(dialog.GetHandle()); };
    SetTimer(
        nullptr, 0, 1, [](HWND, UINT, UINT_PTR timer, DWORD) __stdcall {
            KillTimer(nullptr, timer);
            step();
        });
    return dialog.DoModal(parent, 0);
}

void Press(HWND dialog, int id) {
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

bool IsCenteredOver(HWND window, const RECT& area) {
    const RECT rect = RectOf(window);
    return std::abs(rect.left + rect.right - area.left - area.right) <= 1 &&
           std::abs(rect.top + rect.bottom - area.top - area.bottom) <= 1;
}

bool IsTopmost(HWND window) {
    return GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST;
}

bool IsMarked(HWND dialog) {
    const HWND marker = GetDlgItem(dialog, kMarkerId);
    return TextOf(marker) == L"_Kavitane_Dialog_1100973_" && GetWindowLongW(marker, GWL_STYLE) == 0x48000000;
}

// Whether the control has room for its text, line for line, in its own font.
bool TextFits(HWND control, int margin) {
    const HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT needed{}, room{};
    DrawTextW(dc, TextOf(control).c_str(), -1, &needed, DT_CALCRECT);
    ReleaseDC(control, dc);
    GetClientRect(control, &room);
    return needed.right + margin <= room.right && needed.bottom <= room.bottom;
}

class CSampleDialog : public CKvIndirectDialogImpl {
public:
    std::function<void(LPARAM)> onInit;
    mutable int builds = 0;
    int finalMessages = 0;

    Answer ProcessWindowMessage(UINT message, WPARAM, LPARAM lParam) override {
        if (message == WM_INITDIALOG)
            onInit(lParam);
        return message == WM_APP ? Answer(42) : Answer();
    }

private:
    void BuildTemplate(CKvDialogTemplate& layout) const override {
        ++builds;
        layout.AddHeader({.bExtended = false, .title = L"Sample", .box = {0, 0, 50, 50}, .style = WS_POPUP});
    }
    void OnFinalMessage(HWND) override { ++finalMessages; }
};

} // namespace

TEST_CASE("a dialog gets its parameter, answers messages and runs again on the same template") {
    CSampleDialog dialog;
    dialog.onInit = [&](LPARAM parameter) {
        EndDialog(dialog.GetHandle(), parameter + SendMessageW(dialog.GetHandle(), WM_APP, 0, 0));
    };
    CHECK(dialog.DoModal(nullptr, 100) == 142);
    CHECK(dialog.DoModal(nullptr, 200) == 242);
    CHECK(dialog.builds == 1);
    CHECK(dialog.finalMessages == 2);
    CHECK(dialog.GetHandle() == nullptr);
}

TEST_CASE("a fatal assertion inside a dialog closes it and reaches the caller") {
    CAssertRecorder asserts(true);
    CSampleDialog dialog;
    dialog.onInit = [&](LPARAM) {
        KvAddDialogMarker(dialog.GetHandle());
        KvAddDialogMarker(dialog.GetHandle());
    };
    CHECK_THROWS_AS(dialog.DoModal(nullptr), CZyvAssertException*);
    CHECK_THROWS_AS(dialog.Create(nullptr), CZyvAssertException*);
    CHECK_THROWS_AS(KvAddDialogMarker(nullptr), CZyvAssertException*);
    CHECK(asserts.Take() == "KvWindow:1394 fatal, KvWindow:1394 fatal, KvWindow:1393 fatal");
    CHECK_FALSE(FindOwnWindow(WC_DIALOG));
}

TEST_CASE("the crash dialog gives the answer and the last state of its check box") {
    const struct {
        const char* name;
        bool bUncheck;
        void (*close)(HWND);
        INT_PTR result;
    } cases[] = {
        {"Yes", false, [](HWND w) { Press(w, 1); }, 1},
        {"Yes, no ticket", true, [](HWND w) { Press(w, 1); }, 1},
        {"No", false, [](HWND w) { Press(w, 2); }, 2},
        {"Enter", false, [](HWND w) { PostMessageW(w, WM_KEYDOWN, VK_RETURN, 0); }, 1},
        {"Escape", true, [](HWND w) { PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0); }, 2},
        {"close box", false, [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, 2},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        CKvCrashDialog dialog(kZipPath);
        const auto user = [&](HWND window) {
            if (c.bUncheck)
                Press(window, 102);
            c.close(window);
        };
        CHECK(Play(dialog, user) == c.result);
        CHECK(dialog.GetAnswer() == c.result);
        CHECK(dialog.ShouldOpenTicket() == !c.bUncheck);
    }
    CHECK_FALSE(FindOwnWindow(WC_DIALOG));
    CHECK_FALSE(FindOwnWindow(TOOLTIPS_CLASSW));
}

TEST_CASE("a crash dialog that ends other than by the user's answer answers No") {
    const struct {
        const char* name;
        void (*end)(HWND);
    } cases[] = {
        {"a waiting WM_QUIT", [](HWND) { PostQuitMessage(1); }},
        {"EndDialog with Yes", [](HWND w) { EndDialog(w, CKvCrashDialog::kYes); }},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        CKvCrashDialog dialog(kZipPath);
        Play(dialog, c.end);
        CHECK(dialog.GetAnswer() == CKvCrashDialog::kNo);
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    CHECK_FALSE(FindOwnWindow(WC_DIALOG));
}

TEST_CASE("the crash dialog is marked, topmost and centred, and shows its texts whole") {
    CKvCrashDialog dialog(kZipPath);
    Play(dialog, [](HWND window) {
        CHECK(TextOf(window) == L"Reporting a crash - Kavitane");
        CHECK(IsMarked(window));
        CHECK(IsTopmost(window));
        CHECK(IsCenteredOver(window, WorkArea()));

        const HWND question = GetWindow(window, GW_CHILD);
        const HWND explanation = GetWindow(question, GW_HWNDNEXT);
        CHECK(TextOf(explanation).find(std::wstring(L" to ") + kKvSupportEmail + L".\r\n") !=
              std::wstring::npos);
        CHECK(TextFits(question, 0));
        CHECK(TextFits(explanation, 0));
        CHECK(TextFits(GetDlgItem(window, 102), GetSystemMetrics(SM_CXMENUCHECK)));

        const Tool tool;
        RECT room{};
        GetClientRect(GetDlgItem(window, 101), &room);
        CHECK(tool.text == kZipPath);
        CHECK(tool.area.bottom <= room.bottom);
        Press(window, 2);
    });
}

TEST_CASE("the crash dialog cuts a long path to 259 characters") {
    CKvCrashDialog dialog(std::wstring(300, L'x').c_str());
    Play(dialog, [](HWND window) {
        CHECK(Tool().text == std::wstring(259, L'x'));
        Press(window, 2);
    });
}

TEST_CASE("a dialog is centred over an owner that can be seen, and stays inside the work area") {
    const CTestWindow owner(L"DialogOwner", WS_POPUP | WS_VISIBLE);
    CKvCrashProgressDialog dialog;

    MoveWindow(owner, 200, 150, 300, 200, FALSE);
    CHECK(IsCenteredOver(dialog.Create(owner), RectOf(owner)));
    CHECK_FALSE(IsTopmost(dialog.GetHandle()));

    MoveWindow(owner, WorkArea().right - 50, -150, 300, 200, FALSE);
    KvCenterWindow(dialog.GetHandle());
    CHECK(RectOf(dialog.GetHandle()).right == WorkArea().right);
    CHECK(RectOf(dialog.GetHandle()).top == WorkArea().top);

    ShowWindow(owner, SW_HIDE);
    KvCenterWindow(dialog.GetHandle());
    CHECK(IsCenteredOver(dialog.GetHandle(), WorkArea()));
}

TEST_CASE("the progress window shows each step at once and ends with its object") {
    HWND window = nullptr;
    {
        CKvCrashProgressDialog dialog;
        window = dialog.Create(nullptr, 0);
        CHECK(TextOf(window) == L"Preparing file for Support Ticket - Kavitane");
        CHECK(IsWindowVisible(window));
        CHECK(IsTopmost(window));
        CHECK(IsMarked(window));

        const HWND text = GetDlgItem(window, 101);
        InvalidateRect(window, nullptr, TRUE);
        dialog.ShowStep(L"Kavitane Crash");
        CHECK(TextOf(text) == L"Kavitane Crash");
        CHECK_FALSE(GetUpdateRect(window, nullptr, FALSE));
        CHECK_FALSE(GetUpdateRect(text, nullptr, FALSE));
    }
    CHECK_FALSE(IsWindow(window));
}
