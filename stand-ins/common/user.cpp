#include "stand-ins/common/user.h"

#include "stand-ins/common/text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace standin {
namespace {

constexpr DWORD kGlanceMilliseconds = 50;
// Wine shows a new dialog before it raises it above the other windows of its process, and on a busy machine
// that may take long. A dialog that is still behind after this long is covered.
constexpr DWORD kMillisecondsToComeForward = 60000;
constexpr wchar_t kDialogClass[] = L"#32770";

HWND NextChild(HWND dialog, const wchar_t* windowClass, HWND previous = nullptr) {
    return FindWindowExW(dialog, previous, windowClass, nullptr);
}

HWND FindWaitingDialog() {
    for (const HWND dialog : FindOwnDialogs()) {
        if (NextChild(dialog, L"Button"))
            return dialog;
    }
    return nullptr;
}

std::string TextOf(HWND window) {
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, std::size(text));
    std::string line = ToUtf8(text);
    std::erase(line, '\r');
    std::ranges::replace(line, '\n', ' ');
    return line;
}

bool IsInFront(HWND dialog) {
    const std::vector<HWND> dialogs = FindOwnDialogs();
    return !dialogs.empty() && dialogs.front() == dialog;
}

std::string Read(HWND dialog) {
    const DWORD start = GetTickCount();
    bool bInFront = IsInFront(dialog);
    while (!bInFront && IsWindow(dialog) && GetTickCount() - start < kMillisecondsToComeForward) {
        Sleep(kGlanceMilliseconds);
        bInFront = IsInFront(dialog);
    }
    std::string line = (bInFront ? "dialog: " : "covered dialog: ") + TextOf(dialog);
    for (HWND label = nullptr; (label = NextChild(dialog, L"Static", label));) {
        if (const std::string text = TextOf(label); IsWindowVisible(label) && !text.empty())
            line += " | " + text;
    }
    return line;
}

// Not a click of the mouse: several users may be at work on one desktop.
void Press(HWND dialog, HWND button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

} // namespace

// Wine loads its display driver when the process first uses a window or the screen, and takes the loader's
// lock while it holds its own. A DLL whose start-up opens a device context holds the loader's lock and then
// waits for Wine's: had the watching thread's first glance come in that moment, the two threads would wait
// for each other for ever. So this thread loads the driver while it is still the only one that looks.
bool CUser::LoadDisplayDriver() {
    const HWND desktop = GetDesktopWindow();
    const HDC screen = GetDC(nullptr);
    return desktop && screen && ReleaseDC(nullptr, screen);
}

void CUser::Watch() const {
    for (DWORD thought = m_firstThought; !m_bLeaving; Sleep(kGlanceMilliseconds)) {
        if (const HWND dialog = FindWaitingDialog()) {
            Say(Read(dialog));
            Sleep(std::exchange(thought, 0));
            Answer(dialog);
            while (IsWindow(dialog))
                Sleep(kGlanceMilliseconds);
        }
    }
}

void CUser::Answer(HWND dialog) const {
    const HWND first = NextChild(dialog, L"Button");
    const HWND chosen = FindWindowExW(dialog, nullptr, L"Button", m_answer == L"no" ? L"No" : L"Yes");
    if (chosen && m_answer == L"yes-unchecked")
        SendMessageW(first, BM_SETCHECK, BST_UNCHECKED, 0);
    Press(dialog, chosen ? chosen : first);
}

std::vector<HWND> FindOwnDialogs() {
    std::vector<HWND> dialogs;
    for (HWND dialog = nullptr; (dialog = NextChild(nullptr, kDialogClass, dialog));) {
        DWORD process = 0;
        GetWindowThreadProcessId(dialog, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(dialog))
            dialogs.push_back(dialog);
    }
    return dialogs;
}

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace standin
