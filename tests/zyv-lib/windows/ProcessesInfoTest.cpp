#include "zyv-lib/windows/ProcessesInfo.h"

#include "tests/support/import-spy.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/windows/fixtures/FixturePath.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <doctest/doctest.h>

#include <string>

extern decltype(&GetProcAddress) g_getProcAddressSlot asm("__imp__GetProcAddress@8");

namespace {

BOOL WINAPI FaultInWalk(HANDLE, void*) {
    *static_cast<volatile int*>(nullptr) = 0;
    return FALSE;
}

BOOL WINAPI ThrowInWalk(HANDLE, void*) {
    throw 1;
}

// Every Tool Help function that the walk looks up is `step`.
CZyvString ListWith(BOOL(WINAPI* step)(HANDLE, void*)) {
    static BOOL(WINAPI * s_step)(HANDLE, void*);
    static decltype(&GetProcAddress) s_lookUp;
    s_step = step;
    s_lookUp = g_getProcAddressSlot;
    const CImportSpy<decltype(&GetProcAddress)> spy(
        g_getProcAddressSlot, [](HMODULE module, LPCSTR name) WINAPI {
            if (std::string_view(name).ends_with("32FirstW"))
                return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(s_step));
            return s_lookUp(module, name);
        });
    CZyvString text;
    KvGetProcessAndModuleList(text, false, false, nullptr);
    return text;
}

// A process of the given name that never starts to run.
class CIdleProcess {
public:
    CIdleProcess(const CTempFolder& folder, const wchar_t* name) {
        const std::wstring path = folder.Write(name, ReadWholeFile(FixturePath(L"window-caller.exe")));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        REQUIRE(CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &started));
        CloseHandle(started.hThread);
        m_process.Reset(started.hProcess);
    }
    ~CIdleProcess() {
        TerminateProcess(m_process.Get(), 0);
        WaitForSingleObject(m_process.Get(), INFINITE);
    }

private:
    CZyvHandle m_process;
};

} // namespace

TEST_CASE("the list names our modules and then the running processes, in the style asked for") {
    const CTempFolder folder;
    const CZyvModule module(LoadLibraryW(
        folder.Write(L"My Server.DLL", ReadWholeFile(FixturePath(L"sample-server.dll"))).c_str()));
    const CIdleProcess process(folder, L"My Big Program.exe");
    CZyvString text = L"stale";

    KvGetProcessAndModuleList(text, false, false, nullptr);
    CHECK(text.View().starts_with(L"*Modules*:\nfoundation-tests.exe\n"));
    CHECK(text.View().ends_with(L"\n"));
    const int processes = text.Find(L"\n*Processes*:\n", 0);
    REQUIRE(processes > 0);
    CHECK(text.Left(processes + 1).Find(L"\nmy server.dll\n", 0) > 0);
    CHECK(text.Find(L"\nmy big program.exe\n", processes) > 0);

    KvGetProcessAndModuleList(text, true, true, L"\r\n");
    CHECK(text.Find(L"\r\nmy^server.dll:1.22.333.44444\r\n", 0) > 0);
    CHECK(text.Find(L"\r\nmy^big^program.exe\r\n", 0) > 0);
}

TEST_CASE("only the system's own spelling of System is left out") {
    const CTempFolder folder;
    const auto isListed = [&](const wchar_t* name) {
        const CIdleProcess process(folder, name);
        CZyvString text;
        KvGetProcessAndModuleList(text, false, false, nullptr);
        return text.Find(L"\nsystem\n", 0) > 0;
    };
    CHECK_FALSE(isListed(L"a\\System"));
    CHECK(isListed(L"b\\system"));
}

TEST_CASE("a fault or an exception inside the walk is caught and described") {
    for (const auto step : {FaultInWalk, ThrowInWalk}) {
        CHECK(ListWith(step) == L"KvGetProcessAndModuleList: coredump!!!\r\n");
        std::wstring ring(kZyvLogRingSize, 0);
        ring.resize(ZyvGetLogRing(ring.data(), kZyvLogRingSize));
        CHECK(ring.ends_with(L"!EX GPML\n"));
    }
    CHECK(ListWith([](HANDLE, void*) WINAPI { return FALSE; }) == L"*Modules*:\n\n*Processes*:\n\n");
}
