#include "zyv-lib/net/proxy/zyv-proxy-script-thread.h"

#include "tests/support/import-spy.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/proxy/zyv-proxy-script.h"

#include <string>

extern decltype(&MessageBoxA) g_messageBoxSlot asm("__imp__MessageBoxA@16");

namespace {

const CZyvHandle g_testOver{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
const CZyvHandle g_userGone{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

// A user who answers every alert at once, until the test is over; then the last one stays open.
int WINAPI AnswerAtOnce(HWND, const char*, const char*, UINT) {
    if (WaitForSingleObject(g_testOver.Get(), 20) == WAIT_OBJECT_0) {
        SetEvent(g_userGone.Get());
        Sleep(INFINITE);
    }
    return IDOK;
}

// The script's answer, or the error.
std::string Run(CZyvProxyScript& script, const std::string& text) {
    CZyvStringA answer;
    CZyvString error;
    const bool bResult =
        script.Init(text.c_str(), error) && script.Evaluate("http://a.example/", "a.example", answer, error);
    return bResult ? answer.GetString() : Shown(error);
}

} // namespace

TEST_CASE("a script that asks the user again and again still fails its call in the end") {
    const CImportSpy spy(g_messageBoxSlot, &AnswerAtOnce);
    CZyvProxyScript script;
    CHECK(Run(script, "function FindProxyForURL() { for (;;) alert('again'); }") ==
          "cannot translate: err=800705B4");
    SetEvent(g_testOver.Get());
    WaitForSingleObject(g_userGone.Get(), INFINITE); // before the spy goes
}

TEST_CASE("a DLL let go while its script runs on stays loaded until the script ends, and then unloads") {
    constexpr wchar_t kHost[] = L"proxy-script-host.dll";
    HMODULE module = LoadLibraryW(kHost);
    REQUIRE(module);
    using RunProxyScript = void (*)(const char* text, char* shown, int size);
    const auto run = reinterpret_cast<RunProxyScript>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "RunProxyScript")));
    REQUIRE(static_cast<bool>(run));
    const std::string runTime = std::to_string(kZyvScriptTimeLimitMs + 4000);
    char shown[100] = {};
    run(("function FindProxyForURL() { var end = new Date().getTime() + " + runTime +
         "; while (new Date().getTime() < end) {} return 'DIRECT'; }")
            .c_str(),
        shown, sizeof shown);
    CHECK(std::string(shown) == "cannot translate: err=800705B4");
    FreeLibrary(module);
    CHECK(GetModuleHandleW(kHost) == module);

    for (const DWORD start = GetTickCount(); GetModuleHandleW(kHost) && GetTickCount() - start < 60000;)
        Sleep(50);
    CHECK(GetModuleHandleW(kHost) == nullptr);
}
