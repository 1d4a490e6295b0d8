#include "zyv-lib/windows/ZyvModuleInfo.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/windows/fixtures/FixturePath.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <doctest/doctest.h>

namespace {

std::wstring CopySampleTo(const CTempFolder& folder, const std::wstring& name) {
    return folder.Write(name, ReadWholeFile(FixturePath(L"sample-server.dll")));
}

} // namespace

TEST_CASE("a DLL loaded by its short name is known by its long one") {
    const CTempFolder folder;
    const std::wstring path = CopySampleTo(folder, L"A Long Folder\\A Long Name.dll");
    wchar_t shortPath[MAX_PATH];
    REQUIRE(GetShortPathNameW(path.c_str(), shortPath, MAX_PATH));
    REQUIRE(path != shortPath);
    const CZyvModule module(LoadLibraryW(shortPath));
    REQUIRE(module.IsValid());

    REQUIRE(ZyvInitModuleInfo(module.Get()));
    const ZyvModuleInfo& info = ZyvGetModuleInfo();
    CHECK(info.dllPath.View() == path);
    CHECK(info.dllFolder.View() == folder.PathOf(L"A Long Folder\\"));
    CHECK(info.exePath.View() == FixturePath(L"foundation-tests.exe"));
    CHECK(info.exeFileName == L"foundation-tests.exe");
    CHECK(info.exeFolder + L"\\" + info.exeFileName == info.exePath);
}

TEST_CASE("a DLL in the root of a drive has the drive as its folder") {
    const std::wstring path = L"C:\\kv-test-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    REQUIRE(CopyFileW(FixturePath(L"sample-server.dll").c_str(), path.c_str(), FALSE));
    {
        const CZyvModule module(LoadLibraryW(path.c_str()));
        CHECK(ZyvInitModuleInfo(module.Get()));
        CHECK(ZyvGetModuleInfo().dllPath.View() == path);
        CHECK(ZyvGetModuleInfo().dllFolder == L"C:\\");
    }
    CHECK(DeleteFileW(path.c_str()));
}

TEST_CASE("a module that is not loaded is reported") {
    CAssertRecorder asserts;
    CZyvString error;
    CHECK_FALSE(ZyvInitModulePaths(reinterpret_cast<HMODULE>(0x1230), error));
    CHECK(error == L"Cannot get my DLL path");
    CHECK(asserts.Take() == "zyv-osver:351");
}
