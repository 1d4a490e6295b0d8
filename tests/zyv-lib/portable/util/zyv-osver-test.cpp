#include "zyv-lib/portable/util/zyv-osver.h"

#include "zyv-lib/windows/ZyvModuleInfo.h"

#include <doctest/doctest.h>

TEST_CASE("a Windows version is named by the first rule that fits") {
    constexpr BYTE kWorkstation = 1;
    constexpr BYTE kServer = 3;
    const struct {
        DWORD major;
        DWORD minor;
        BYTE productType;
        WORD suite;
        bool r2;
        std::wstring_view name;
    } cases[] = {
        {6, 0, kWorkstation, 0, false, L"Vista"},
        {6, 0, kServer, 0, false, L"Server 2008"},
        {6, 1, kWorkstation, 0, false, L"Windows 7"},
        {6, 1, kServer, 0, true, L"Server 2008 R2"},
        {6, 2, kWorkstation, 0, false, L"Windows 8"},
        {6, 2, kServer, 0, false, L"Server Windows 8"},
        {6, 3, kWorkstation, 0, false, L""},
        {10, 0, kWorkstation, 0, false, L""},
        {4, 0, kServer, 0, false, L""},
        {5, 2, kServer, 0x2000, true, L"Server 2003 R2 "},
        {5, 2, kServer, 0x2000, false, L"Storage Server 2003"},
        {5, 2, kServer, 0x2010, false, L"Windows Server 2003"},
        {5, 2, kWorkstation, 0x8000, false, L"Home Server"},
        {5, 2, kWorkstation, 0x100, false, L"XP Pro"},
        {5, 1, kWorkstation, 0x300, false, L"XP Home"},
        {5, 1, kWorkstation, 0x100, false, L"XP Pro"},
        {5, 0, kWorkstation, 0x82, false, L"Win 2000 Pro"},
        {5, 0, kServer, 0x82, false, L"Win 2000 Datacenter Server"},
        {5, 0, kServer, 0x12, false, L"Win 2000 Advanced Server"},
        {5, 0, kServer, 0x10, false, L"Win 2000 Server"},
    };
    int row = 0;
    for (const auto& [major, minor, productType, suite, r2, name] : cases) {
        ++row;
        CAPTURE(row);
        OSVERSIONINFOEXW version{};
        version.dwMajorVersion = major;
        version.dwMinorVersion = minor;
        version.wProductType = productType;
        version.wSuiteMask = suite;
        CHECK(ZyvChooseOsName(version, r2) == name);
    }
}

TEST_CASE("start-up learns the system, the window station and the executable") {
    CZyvString error;
    REQUIRE(ZyvInitOsInfo(error));
    // What the tests' 32-bit Wine prefix reports.
    CHECK(ZyvGetOsInfo().name == L"Windows 7");
    CHECK(ZyvGetOsInfo().version.dwBuildNumber == 7601);
    CHECK(ZyvGetOsInfo().interactive);
    CHECK(ZyvGetModuleInfo().exeFileName == L"foundation-tests.exe");
}
