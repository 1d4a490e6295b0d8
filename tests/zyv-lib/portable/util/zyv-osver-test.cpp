#include "zyv-lib/portable/util/zyv-osver.h"

#include "tests/support/temp-folder.h"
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
        {6, 1, kServer, 0, true, L"Server 2008 R2"},
        {6, 3, kWorkstation, 0, false, L""},
        {5, 2, kServer, 0x2000, true, L"Server 2003 R2 "},
        {5, 2, kServer, 0x2000, false, L"Storage Server 2003"},
        {5, 2, kServer, 0x2010, false, L"Windows Server 2003"},
        {5, 2, kWorkstation, 0x8000, false, L"Home Server"},
        {5, 2, kWorkstation, 0x100, false, L"XP Pro"},
        {5, 1, kWorkstation, 0x300, false, L"XP Home"},
        {5, 0, kWorkstation, 0x82, false, L"Win 2000 Pro"},
        {5, 0, kServer, 0x82, false, L"Win 2000 Datacenter Server"},
        {5, 0, kServer, 0x12, false, L"Win 2000 Advanced Server"},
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

TEST_CASE("absolute paths and local file paths follow different rules") {
    const struct {
        const char* text;
        bool absolute;
        bool local;
    } cases[] = {
        {"", false, false},        {"\\", false, false},      {"\\a", false, false},
        {"C:", true, false},       {"c:a", true, false},      {"C:\\a", true, true},
        {"z:/", true, true},       {"1:\\a", false, true},    {"\\\\", true, true},
        {"//host/a", false, true}, {"\\\\?\\C:", true, true}, {"http://host", false, false},
    };
    for (const auto& row : cases) {
        INFO(std::string(row.text));
        CHECK(ZyvIsAbsolutePath(CZyvString(row.text)) == row.absolute);
        CHECK(ZyvIsLocalFilePath(CZyvString(row.text)) == row.local);
    }
    CHECK_FALSE(ZyvIsAbsolutePath(nullptr));
}

TEST_CASE("a folder exists as a path but not as a file") {
    const CTempFolder folder;
    const std::wstring file = folder.Write(L"file", "");
    CHECK((ZyvFileExists(file.c_str()) && ZyvPathExists(file.c_str())));
    CHECK(ZyvPathExists(folder.Path().c_str()));
    CHECK_FALSE(ZyvFileExists(folder.Path().c_str()));
    CHECK_FALSE(ZyvPathExists(folder.PathOf(L"missing").c_str()));
    CHECK_FALSE(ZyvFileExists(folder.PathOf(L"missing").c_str()));
}
