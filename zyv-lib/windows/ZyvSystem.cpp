#include "zyv-lib/windows/ZyvSystem.h"

#include "zyv-lib/windows/SafeRegKey.h"
#include "zyv-lib/windows/ZyvVersion.h"

#include <atomic>
#include <cwchar>

namespace {

constexpr int kVistaMajorVersion = 6;
constexpr int kVersionNotRead = -1;
constexpr int kLangAbbrevSize = 60;

struct Version {
    int major = 0;
    int minor = 0;
    int build = 0;
};

void Store(const Version& version, int* major, int* minor, int* build) {
    if (major)
        *major = version.major;
    if (minor)
        *minor = version.minor;
    if (build)
        *build = version.build;
}

constinit std::atomic<int> g_nMajorVersion = kVersionNotRead;

} // namespace

bool ZyvIsVistaOrLater() {
    // Not a function's static, whose lock the C++ library would never give back.
    int major = g_nMajorVersion;
    if (major == kVersionNotRead) {
        major = LOBYTE(GetVersion());
        g_nMajorVersion = major;
    }
    return major >= kVistaMajorVersion;
}

bool ZyvGetIeVersion(int* major, int* minor, int* build) {
    Store({}, major, minor, build);
    const CZyvString text =
        ZyvRegGetString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", L"Version");
    if (text.IsEmpty())
        return false;

    Version version;
    int revision = 0;
    const int fields =
        swscanf(text, L"%d.%d.%d.%d", &version.major, &version.minor, &version.build, &revision);
    if (fields != 4 || version.major == 0)
        return ZyvGetShdocvwVersion(major, minor, build);
    Store(version, major, minor, build);
    return true;
}

bool ZyvGetShdocvwVersion(int* major, int* minor, int* build) {
    DLLVERSIONINFO info{};
    const bool bFound = ZyvGetDllVersion(L"shdocvw.dll", &info) != 0;
    const Version version{static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                          static_cast<int>(info.dwBuildNumber)};
    Store(bFound ? version : Version{}, major, minor, build);
    return bFound;
}

CZyvString ZyvGetLangAbbrev(LCID locale) {
    wchar_t name[kLangAbbrevSize];
    return GetLocaleInfoW(locale, LOCALE_SABBREVLANGNAME, name, kLangAbbrevSize) ? name : L"";
}
