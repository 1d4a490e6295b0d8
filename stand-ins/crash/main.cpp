// play-crash PROXY FOLDER [ANSWER]: the add-on crashes under a script call into the plug-in that lies beside
// this program. The report's files go to FOLDER, and all web traffic to the HTTP proxy at PROXY (host:port).
// With an ANSWER (see CUser) nobody has to answer the dialogs. The exit code is 0 when the fault came through
// to the browser's own handler, and the plug-in could then be unloaded and left nothing behind.
//
// play-crash --browse PROXY URL: stands in for the user's web browser.
#include "stand-ins/browser/browser.h"
#include "stand-ins/common/quick-dumps.h"
#include "stand-ins/common/user.h"
#include "stand-ins/crash/loopback-fence.h"
#include "stand-ins/crash/private-settings.h"

#include <commctrl.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <csetjmp>

namespace standin {
namespace {

constexpr int kExitUsage = 2;
constexpr DWORD kOwnFault = 0xE0000001;

std::jmp_buf g_recovery;
DWORD g_nFault;

int Browse(const wchar_t* proxy, const wchar_t* url) {
    using CInternet = CZyvHolder<HINTERNET, InternetCloseHandle>;
    const CInternet session(InternetOpenW(L"stand-in", INTERNET_OPEN_TYPE_PROXY, proxy, nullptr, 0));
    const CInternet page(InternetOpenUrlW(session.Get(), url, nullptr, 0,
                                          INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    return page ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The plug-in does not wait for the page that it opens.
void WaitForWebBrowser() {
    const CZyvHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = Process32FirstW(snapshot.Get(), &entry); bMore;
         bMore = Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() &&
            PathOfModule().filename() == entry.szExeFile)
            WaitForSingleObject(CZyvHandle(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)).Get(),
                                INFINITE);
    }
}

// Like __except, longjmp has the system unwind the frames in between.
LONG WINAPI Recover(EXCEPTION_POINTERS* fault) {
    g_nFault = fault->ExceptionRecord->ExceptionCode;
    std::longjmp(g_recovery, 1);
}

// The code of the fault that ended the work, or 0.
DWORD CatchFault(const std::function<void()>& work) {
    g_nFault = 0;
    const auto previous = SetUnhandledExceptionFilter(Recover);
    if (setjmp(g_recovery) == 0)
        work();
    SetUnhandledExceptionFilter(previous);
    return g_nFault;
}

void Require(bool bCondition, const char* complaint) {
    if (!bCondition)
        throw std::runtime_error(complaint);
}

void Crash(CBrowser& browser, const std::wstring& proxy) {
    constexpr int kTab = 1;
    CInstance instance(browser);
    const CScriptObject plugin = instance.Scriptable();
    Invoke(plugin, "Initialize", {MakePageObject(), "chrome"});
    Invoke(plugin, "addBrowser", {kTab, MakePageObject()});
    Invoke(plugin, "addFrame", {kTab, "top", true, "https://example.test/", "complete", MakePageObject()});

    const CPrivateSettings settings(proxy,
                                    L"\"" + PathOfModule().native() + L"\" --browse " + proxy + L" \"%1\"");
    FenceIn(GetModuleHandleW(kPluginFile));
    Say("The page sends a message, and the add-on writes through a null pointer.");
    Require(CatchFault([&] {
                Invoke(plugin, "onMessage", {kTab, "top", "Crash"});
            }),
            "the add-on did not crash");
    WaitForWebBrowser();
    Say("The fault has reached the browser, which unloads the plug-in.");
}

bool HasWindowOfClass(const wchar_t* name) {
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, name, nullptr));) {
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            return true;
    }
    return false;
}

// A handler, hook or timer that the plug-in left behind would now lead into unmapped memory.
void CheckNothingIsLeft(CBrowser& browser) {
    Require(!GetModuleHandleW(kPluginFile), "the plug-in is still loaded");
    Require(!HasWindowOfClass(WC_DIALOG) && !HasWindowOfClass(TOOLTIPS_CLASSW), "a window is left");
    HANDLE activationContext = nullptr;
    Require(GetCurrentActCtx(&activationContext) && !activationContext, "an activation context is left");
    Require(!CatchFault([&] { browser.RunUntilIdle(); }), "a message leads into the unloaded plug-in");
    RunOnOtherThread([] {});
    Require(CatchFault([] { RaiseException(kOwnFault, 0, 0, nullptr); }) == kOwnFault,
            "the browser's own fault does not reach its handler");
}

void Play(const std::wstring& proxy) {
    const CQuickDumps quickDumps;
    CProductWatcher quiet;
    CBrowser browser(quiet);
    Crash(browser, proxy);
    browser.Close(); // it finds leaks: what the unwound frames held is lost
    CheckNothingIsLeft(browser);
}

} // namespace
} // namespace standin

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: play-crash PROXY FOLDER [yes | yes-unchecked | no]\n", stderr);
        return standin::kExitUsage;
    }
    if (argc == 4 && std::wstring_view(argv[1]) == L"--browse")
        return standin::Browse(argv[2], argv[3]);

    SetEnvironmentVariableW(L"TMP", argv[2]);
    try {
        std::optional<standin::CUser> user;
        if (argc == 4)
            user.emplace(argv[3]);
        standin::Play(argv[1]);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "play-crash: %s\n", error.what());
    }
    return EXIT_FAILURE;
}
