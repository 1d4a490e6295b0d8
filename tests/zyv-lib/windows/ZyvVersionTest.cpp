#include "zyv-lib/windows/ZyvVersion.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/import-spy.h"
#include "tests/zyv-lib/windows/fixtures/FixturePath.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <doctest/doctest.h>

extern decltype(&GetFileVersionInfoSizeW) g_versionSizeSlot asm("__imp__GetFileVersionInfoSizeW@8");

namespace {

DWORD g_claimedSize = 0;

DWORD WINAPI ClaimSize(LPCWSTR, LPDWORD) {
    return g_claimedSize;
}

} // namespace

TEST_CASE("every reader gives the file version of the resource") {
    const std::wstring path = FixturePath(L"sample-server.dll");
    const CZyvModule module(LoadLibraryW(path.c_str()));
    DWORD high = 0;
    DWORD low = 0;
    SUBCASE("by file") {
        CHECK(ZyvGetFileVersion(path.c_str(), high, low));
    }
    SUBCASE("by file, of any size") {
        CHECK(ZyvGetFileVersionNumbers(path.c_str(), high, low));
    }
    SUBCASE("by module") {
        CHECK(ZyvGetModuleVersion(module.Get(), high, low));
    }
    CHECK(high == 1 * 65536 + 22);
    CHECK(low == 333 * 65536 + 44444);
}

TEST_CASE("version texts come without their terminator, and a missing one is emptied") {
    VS_FIXEDFILEINFO info{};
    CZyvString productName;
    CZyvString productVersion = L"stale";
    CZyvString fileVersion;
    REQUIRE(ZyvGetFileVersionStrings(FixturePath(L"sample-server.dll").c_str(), &info, &productName,
                                     &productVersion, &fileVersion));
    CHECK(info.dwProductVersionMS == 0x00050006);
    CHECK(productName.View() == L"Sample Server");
    CHECK(productVersion.IsEmpty());
    CHECK(fileVersion.View() == L"1-22-333-44444");
}

TEST_CASE("a file without a version leaves the outputs alone") {
    for (const wchar_t* name : {L"window-caller.exe", L"missing.dll"}) {
        DWORD high = 7;
        DWORD low = 8;
        CHECK_FALSE(ZyvGetFileVersion(FixturePath(name).c_str(), high, low));
        CHECK_FALSE(ZyvGetFileVersionNumbers(FixturePath(name).c_str(), high, low));
        CHECK((high == 7 && low == 8));
    }
}

TEST_CASE("a DLL is asked for its own version and unloaded again") {
    DLLVERSIONINFO info{};
    CHECK(ZyvGetDllVersion(L"sample-server.dll", &info) == 0x00060052);
    CHECK(info.dwBuildNumber == 2900);
    CHECK_FALSE(GetModuleHandleW(L"sample-server.dll"));
    CHECK(ZyvGetDllVersion(L"kernel32.dll", nullptr) == 0);
    CHECK(ZyvGetDllVersion(L"missing.dll", nullptr) == 0);
}

TEST_CASE("a version block larger than 16 KB is reported and not read") {
    const CImportSpy spy(g_versionSizeSlot, &ClaimSize);
    const std::wstring path = FixturePath(L"sample-server.dll");
    for (const auto& [size, bRead] : {std::pair{16384ul, true}, std::pair{16385ul, false}}) {
        CAPTURE(size);
        g_claimedSize = size;
        CAssertRecorder asserts;
        DWORD high = 7;
        DWORD low = 8;
        CHECK(ZyvGetFileVersion(path.c_str(), high, low) == bRead);
        CHECK(high == (bRead ? 1 * 65536 + 22 : 7));
        REQUIRE(asserts.All().size() == (bRead ? 0 : 1));
        if (!bRead)
            CHECK((asserts.All()[0].file == "ZyvFile" && !asserts.All()[0].bFatal));
    }
}
