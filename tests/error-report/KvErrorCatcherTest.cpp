#include "error-report/KvErrorCatcher.h"
#include "error-report/KvReportThread.h"
#include "error-report/KvReportTurn.h"
#include "error-report/KvStackWalk.h"
#include "platform/runtime/KvGuard.h"
#include "tests/support/import-spy.h"
#include "tests/support/loader-lock.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/portable/diag/zyv-tracer.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <dbghelp.h>
#include <objbase.h>

#include <string>

extern decltype(&GetProcAddress) g_getProcAddressSlot asm("__imp__GetProcAddress@8");
extern decltype(&CreateThread) g_createThreadSlot asm("__imp__CreateThread@24");
extern decltype(&CreateEventW) g_createEventSlot asm("__imp__CreateEventW@16");

namespace {

bool LogRingEndsWith(std::wstring_view text) {
    std::wstring ring(kZyvLogRingSize, 0);
    ring.resize(ZyvGetLogRing(ring.data(), kZyvLogRingSize));
    return ring.ends_with(text);
}

int g_nSteps;
uintptr_t (*g_pfnFrameAt)(int step);

BOOL WINAPI WalkMadeUpStack(DWORD, HANDLE, HANDLE, STACKFRAME64* frame, void*, void*, void*, void*, void*) {
    frame->AddrPC.Offset = g_pfnFrameAt(g_nSteps++);
    return TRUE;
}

// Walks a stack whose frame number `step` lies at `frameAt(step)`, and gives the steps taken.
int CountSteps(uintptr_t (*frameAt)(int step)) {
    g_nSteps = 0;
    g_pfnFrameAt = frameAt;
    const CImportSpy<decltype(&GetProcAddress)> spy(g_getProcAddressSlot, [](HMODULE, LPCSTR) WINAPI {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(WalkMadeUpStack));
    });
    CONTEXT context{};
    context.Eip = frameAt(0);
    const EXCEPTION_POINTERS pointers{nullptr, &context};
    bool bOwn = true;
    CHECK(KvIsFaultInOwnModules(&pointers, bOwn));
    CHECK_FALSE(bOwn);
    return g_nSteps;
}

uintptr_t InThisProgram(int offset) {
    return reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr)) + offset;
}

} // namespace

TEST_CASE("the product's modules are known by the start of their file names") {
    for (const wchar_t* path :
         {L"C:\\a\\Kavitane.dll", L"C:\\KV-NP-PLUGIN.DLL", L"kv-firefox.dll", L"\\npKavi"})
        CHECK(KvIsProductModulePath(path));
    for (const wchar_t* path :
         {L"C:\\kv-np.dll", L"C:\\Kavitane\\other.dll", L"my-kavitane.dll", L"kavit", L""})
        CHECK_FALSE(KvIsProductModulePath(path));
}

TEST_CASE("every stack walk ends") {
    CHECK(CountSteps([](int step) { return InThisProgram(std::min(step, 5)); }) == 7);
    CHECK(CountSteps(InThisProgram) == 251);
    CHECK(CountSteps([](int) { return uintptr_t{0}; }) <= 1000);
}

TEST_CASE("a walk that DbgHelp cannot do says so") {
    const CImportSpy<decltype(&GetProcAddress)> spy(g_getProcAddressSlot,
                                                    [](HMODULE, LPCSTR) WINAPI { return FARPROC{}; });
    CONTEXT context{};
    const EXCEPTION_POINTERS pointers{nullptr, &context};
    bool bOwn = true;
    CHECK_FALSE(KvIsFaultInOwnModules(&pointers, bOwn));
    CHECK_FALSE(bOwn);
    CHECK(LogRingEndsWith(L"!EXT2\n"));
}

TEST_CASE("a fault with none of the product's modules on the stack is only logged") {
    KvSetSeTranslator(KvSeTranslator);
    const CKvHandlerRecord host([](auto...) { return ExceptionContinueExecution; });
    SetLastError(ERROR_INVALID_DRIVE);
    KvGuard([] { RaiseException(0xE0000001, 0, 0, nullptr); });
    CHECK(GetLastError() == ERROR_INVALID_DRIVE);
    CHECK(LogRingEndsWith(L"!EXT5\n"));
    CHECK_FALSE(ZyvTracerIsOpen());
    KvSetSeTranslator(nullptr);
}

TEST_CASE("a non-fatal assertion leaves a line in the log ring") {
    CHECK(KvAssertHook("file", 12, 5, L"text", false) == 1);
    CHECK(LogRingEndsWith(L"ASSERT file:12 5 text\n"));
    CHECK(KvAssertHook("file", 13, 0, nullptr, false) == 1);
    CHECK(LogRingEndsWith(L"ASSERT file:13 0 \n"));
}

TEST_CASE("a structured exception is reported from a thread of its own, or else from the failing thread") {
    static DWORD s_reportingThread;
    static DWORD s_namedThread;
    static DWORD s_lastError;
    static HRESULT s_apartment;
    const auto work = [](EXCEPTION_POINTERS*, DWORD lastError) {
        s_reportingThread = GetCurrentThreadId();
        s_namedThread = KvGetFailingThreadId();
        s_lastError = lastError;
        // Its own thread is in a single-threaded apartment already, for the shell.
        s_apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(s_apartment))
            CoUninitialize();
    };
    SetLastError(ERROR_INVALID_DRIVE);
    KvReportOnOwnThread(nullptr, work);
    CHECK(s_reportingThread != GetCurrentThreadId());
    CHECK(s_namedThread == GetCurrentThreadId());
    CHECK(s_lastError == ERROR_INVALID_DRIVE);
    CHECK(s_apartment == S_FALSE);
    CHECK(GetLastError() == ERROR_INVALID_DRIVE);
    CHECK(KvGetFailingThreadId() == GetCurrentThreadId());

    const CImportSpy<decltype(&CreateThread)> spy(
        g_createThreadSlot,
        [](SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*) WINAPI -> HANDLE {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        });
    SetLastError(ERROR_INVALID_DRIVE);
    s_reportingThread = 0;
    KvReportOnOwnThread(nullptr, work);
    CHECK(s_reportingThread == GetCurrentThreadId());
    CHECK(s_namedThread == GetCurrentThreadId());
    CHECK(s_lastError == ERROR_INVALID_DRIVE);
}

TEST_CASE("without the events that the two threads share, the failing thread reports itself") {
    static DWORD s_reportingThread;
    const CImportSpy<decltype(&CreateEventW)> spy(
        g_createEventSlot, [](SECURITY_ATTRIBUTES*, BOOL, BOOL, const wchar_t*) WINAPI -> HANDLE {
            SetLastError(ERROR_NO_SYSTEM_RESOURCES);
            return nullptr;
        });
    KvReportOnOwnThread(nullptr,
                        [](EXCEPTION_POINTERS*, DWORD) { s_reportingThread = GetCurrentThreadId(); });
    CHECK(s_reportingThread == GetCurrentThreadId());
}

TEST_CASE(
    "a thread that holds the loader's lock or the reports' turn has its fault go on at once, unreported") {
    static int s_nThreads;
    static int s_nReports;
    const CImportSpy<decltype(&CreateThread)> spy(
        g_createThreadSlot,
        [](SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*) WINAPI -> HANDLE {
            ++s_nThreads;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        });
    const auto work = [](EXCEPTION_POINTERS*, DWORD) { ++s_nReports; };
    {
        const CLoaderLock loader;
        KvReportOnOwnThread(nullptr, work);
    }
    {
        const CKvReportTurn turn;
        REQUIRE(turn.IsHeld());
        KvReportOnOwnThread(nullptr, work);
    }
    CHECK(s_nThreads == 0);
    CHECK(s_nReports == 0);
}

TEST_CASE("a failure whose turn another thread keeps goes on unreported after the bound") {
    static CZyvHandle s_taken(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    static CZyvHandle s_done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const CZyvHandle holder(CreateThread(
        nullptr, 0,
        [](void*) WINAPI -> DWORD {
            const CKvReportTurn turn;
            SetEvent(s_taken.Get());
            WaitForSingleObject(s_done.Get(), INFINITE);
            return 0;
        },
        nullptr, 0, nullptr));
    REQUIRE(WaitForSingleObject(s_taken.Get(), INFINITE) == WAIT_OBJECT_0);

    // A report on the failing thread itself, as of an assertion, meanwhile.
    static bool s_bHadTurn = true;
    const CZyvHandle asserting(CreateThread(
        nullptr, 0,
        [](void*) WINAPI -> DWORD {
            s_bHadTurn = CKvReportTurn().IsHeld();
            return 0;
        },
        nullptr, 0, nullptr));
    static bool s_bReported;
    KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) { s_bReported = true; });
    CHECK_FALSE(s_bReported);
    WaitForSingleObject(asserting.Get(), INFINITE);
    CHECK_FALSE(s_bHadTurn);
    SetEvent(s_done.Get());
    WaitForSingleObject(holder.Get(), INFINITE);

    // Given back, the turn serves the next report.
    KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) { s_bReported = true; });
    CHECK(s_bReported);
}

TEST_CASE("a turn whose holder ended without giving it back serves the next report") {
    const CZyvHandle holder(CreateThread(
        nullptr, 0,
        [](void*) WINAPI -> DWORD {
            const CKvReportTurn turn;
            ExitThread(turn.IsHeld() ? 0 : 1);
        },
        nullptr, 0, nullptr));
    REQUIRE(WaitForSingleObject(holder.Get(), INFINITE) == WAIT_OBJECT_0);
    DWORD code = 1;
    REQUIRE(GetExitCodeThread(holder.Get(), &code));
    REQUIRE(code == 0);

    static bool s_bReported;
    KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) { s_bReported = true; });
    CHECK(s_bReported);
    // The next one, too: the count that the ended holder left behind is not this thread's.
    s_bReported = false;
    KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) { s_bReported = true; });
    CHECK(s_bReported);
}
