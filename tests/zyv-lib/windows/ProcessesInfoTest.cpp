#include "zyv-lib/windows/ProcessesInfo.h"

#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/windows/fixtures/FixturePath.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <doctest/doctest.h>

namespace {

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
