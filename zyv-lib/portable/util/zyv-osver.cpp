#include "zyv-lib/portable/util/zyv-osver.h"

#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <atomic>

namespace {

enum class Edition { Any, Workstation, ServerR2, SuiteIs, SuiteHas };

struct OsName {
    DWORD major;
    DWORD minor;
    Edition edition;
    WORD suite;
    const wchar_t* name;
};

// The first row that fits wins.
constexpr OsName kOsNames[] = {
    {6, 0, Edition::Workstation, 0, L"Vista"},
    {6, 0, Edition::Any, 0, L"Server 2008"},
    {6, 1, Edition::Workstation, 0, L"Windows 7"},
    {6, 1, Edition::Any, 0, L"Server 2008 R2"},
    {6, 2, Edition::Workstation, 0, L"Windows 8"},
    {6, 2, Edition::Any, 0, L"Server Windows 8"},
    {5, 2, Edition::ServerR2, 0, L"Server 2003 R2 "},
    {5, 2, Edition::SuiteIs, VER_SUITE_STORAGE_SERVER, L"Storage Server 2003"},
    {5, 2, Edition::SuiteIs, VER_SUITE_WH_SERVER, L"Home Server"},
    {5, 2, Edition::Workstation, 0, L"XP Pro"},
    {5, 2, Edition::Any, 0, L"Windows Server 2003"},
    {5, 1, Edition::SuiteHas, VER_SUITE_PERSONAL, L"XP Home"},
    {5, 1, Edition::Any, 0, L"XP Pro"},
    {5, 0, Edition::Workstation, 0, L"Win 2000 Pro"},
    {5, 0, Edition::SuiteHas, VER_SUITE_DATACENTER, L"Win 2000 Datacenter Server"},
    {5, 0, Edition::SuiteHas, VER_SUITE_ENTERPRISE, L"Win 2000 Advanced Server"},
    {5, 0, Edition::Any, 0, L"Win 2000 Server"},
};

ZyvOsInfo g_osInfo;

bool Fits(const OsName& row, const OSVERSIONINFOEXW& version, bool bServerR2) {
    if (row.major != version.dwMajorVersion || row.minor != version.dwMinorVersion)
        return false;
    switch (row.edition) {
    case Edition::Workstation: return version.wProductType == VER_NT_WORKSTATION;
    case Edition::ServerR2: return bServerR2;
    case Edition::SuiteIs: return version.wSuiteMask == row.suite;
    case Edition::SuiteHas: return (version.wSuiteMask & row.suite) != 0;
    case Edition::Any: break;
    }
    return true;
}

bool IsVisibleToUser(HWINSTA station) {
    USEROBJECTFLAGS flags{};
    return GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) && flags.dwFlags != 0;
}

} // namespace

const ZyvOsInfo& ZyvGetOsInfo() {
    return g_osInfo;
}

bool ZyvInitOsInfo(CZyvString& error) {
    OSVERSIONINFOEXW& version = g_osInfo.version;
    version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)))
        return ZyvFail(error, L"cannot determine OS version");

    g_osInfo.name = ZyvChooseOsName(version, GetSystemMetrics(SM_SERVERR2) != 0);
    if (ZyvIsWow64())
        g_osInfo.name += L", Wow32on64";

    if (version.dwPlatformId < VER_PLATFORM_WIN32_NT)
        return ZyvFail(error, L"Merrowly requires at least Windows 2000 to run");

    const HWINSTA station = GetProcessWindowStation();
    if (!station)
        return false;
    g_osInfo.interactive = IsVisibleToUser(station);

    return ZyvInitModulePaths(nullptr, error);
}

const wchar_t* ZyvChooseOsName(const OSVERSIONINFOEXW& version, bool bServerR2) {
    for (const OsName& row : kOsNames) {
        if (Fits(row, version, bServerR2))
            return row.name;
    }
    return L"";
}

// Kept in a plain atomic rather than a function's static: the C++ library guards such a static with a lock
// that it never gives back, so each load of the module that reached one would leave a handle behind.
namespace {
constinit std::atomic<decltype(&IsWow64Process)> g_pfnIsWow64Process = nullptr;
} // namespace

bool ZyvIsWow64() {
    auto isWow64Process = g_pfnIsWow64Process.load();
    if (!isWow64Process) {
        isWow64Process =
            ZyvGetProc<decltype(&IsWow64Process)>(GetModuleHandleW(L"kernel32"), "IsWow64Process");
        g_pfnIsWow64Process = isWow64Process;
    }
    BOOL wow64 = FALSE;
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}
