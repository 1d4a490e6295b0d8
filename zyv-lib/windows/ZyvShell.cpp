#include "zyv-lib/windows/ZyvShell.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/diag/zyv-tracer.h"
#include "zyv-lib/portable/text/zyv-wcs.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <shellapi.h>

namespace {

// The shell reports its errors as instance values up to this one.
constexpr UINT_PTR kLastShellError = 32;

ULONG ChooseShellFlags(const wchar_t* verb, bool bWait) {
    ULONG flags = SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
    if (bWait)
        flags |= SEE_MASK_NOCLOSEPROCESS;
    if (verb && ZyvWcsICmp(verb, L"properties") == 0)
        flags |= SEE_MASK_INVOKEIDLIST;
    return flags;
}

void WaitForProcess(HANDLE process, bool bPumpMessages) {
    if (!bPumpMessages) {
        WaitForSingleObject(process, INFINITE);
        return;
    }
    constexpr DWORD kMessageArrived = WAIT_OBJECT_0 + 1;
    DWORD result = kMessageArrived;
    while (result == kMessageArrived) {
        result = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        ZyvPumpMessages();
    }
}

} // namespace

bool ZyvShellEx(const wchar_t* file, const wchar_t* verb, const wchar_t* parameters, bool bWait, HWND owner,
                int& exitCode, CZyvString& error, bool bPumpMessages) {
    g_zyvTracer.Trace(L"ZyvShellEx: szFile='%s' szVerb='%s' szParameters='%s' bWait=%d\n", file, verb,
                      parameters, bWait);
    exitCode = -1;

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = ChooseShellFlags(verb, bWait);
    request.hwnd = owner;
    request.lpVerb = verb;
    request.lpFile = file;
    request.lpParameters = parameters;
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request))
        return ZyvFail(error, ZyvGetLastErrorText());
    const CZyvHandle process(request.hProcess);
    if (const auto instance = reinterpret_cast<UINT_PTR>(request.hInstApp); instance <= kLastShellError) {
        error.Format(L"ZyvShellEx bad instance: %x", instance);
        return false;
    }

    if (bWait && process)
        WaitForProcess(process.Get(), bPumpMessages);
    if (DWORD code = 0; GetExitCodeProcess(process.Get(), &code))
        exitCode = static_cast<int>(code);
    else
        error = ZyvGetLastErrorText();
    return true;
}

bool ZyvShellOpen(const wchar_t* file, const wchar_t* verb, CZyvString& error) {
    int exitCode = 0;
    return ZyvShellEx(file, verb, nullptr, false, nullptr, exitCode, error, false);
}

int ZyvPumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (message.message == WM_QUIT)
            return 0;
        const bool unicode = IsWindowUnicode(message.hwnd);
        if (!(unicode ? PeekMessageW : PeekMessageA)(&message, nullptr, 0, 0, PM_REMOVE))
            continue;
        TranslateMessage(&message);
        (unicode ? DispatchMessageW : DispatchMessageA)(&message);
    }
    return 1;
}
