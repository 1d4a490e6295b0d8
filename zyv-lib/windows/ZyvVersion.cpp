#include "zyv-lib/windows/ZyvVersion.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <cstring>

namespace {

constexpr ZyvAssertSite kBlockTooLarge{"ZyvFile", 48};

constexpr DWORD kLargestFixedBlock = 16384;

bool ReadFixedInfo(const void* block, VS_FIXEDFILEINFO& info) {
    void* found = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block, L"\\", &found, &size) || size < sizeof info)
        return false;
    std::memcpy(&info, found, sizeof info);
    return info.dwSignature == static_cast<DWORD>(VS_FFI_SIGNATURE);
}

void ReadText(const void* block, const wchar_t* query, CZyvString* text) {
    if (!text)
        return;
    void* found = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block, query, &found, &length))
        *text = ZyvStringFromChars(static_cast<const wchar_t*>(found), length);
    else
        text->Empty();
}

bool TakeFileVersion(const VS_FIXEDFILEINFO& info, DWORD& high, DWORD& low) {
    high = info.dwFileVersionMS;
    low = info.dwFileVersionLS;
    return true;
}

} // namespace

bool ZyvGetFileFixedVersionInfo(const wchar_t* path, VS_FIXEDFILEINFO& info) {
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &unused);
    if (size == 0)
        return false;
    if (size > kLargestFixedBlock)
        return ZyvReport(kBlockTooLarge);
    alignas(DWORD) BYTE block[kLargestFixedBlock];
    return GetFileVersionInfoW(path, 0, size, block) && ReadFixedInfo(block, info);
}

bool ZyvGetFileVersion(const wchar_t* path, DWORD& high, DWORD& low) {
    VS_FIXEDFILEINFO info{};
    return ZyvGetFileFixedVersionInfo(path, info) && TakeFileVersion(info, high, low);
}

bool ZyvGetModuleVersion(HMODULE module, DWORD& high, DWORD& low) {
    const CZyvString path = ZyvGetModuleFilePath(module);
    return !path.IsEmpty() && ZyvGetFileVersion(path, high, low);
}

bool ZyvGetFileVersionStrings(const wchar_t* path, VS_FIXEDFILEINFO* info, CZyvString* productName,
                              CZyvString* productVersion, CZyvString* fileVersion) {
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &unused);
    CZyvHeapPtr<> block;
    if (size == 0 || !block.Alloc(size) || !GetFileVersionInfoW(path, 0, size, block.Get()))
        return false;
    if (info && !ReadFixedInfo(block.Get(), *info))
        return false;
    ReadText(block.Get(), L"\\StringFileInfo\\000004b0\\ProductName", productName);
    ReadText(block.Get(), L"\\StringFileInfo\\000004b0\\ProductVersion", productVersion);
    ReadText(block.Get(), L"\\StringFileInfo\\000004b0\\FileVersion", fileVersion);
    return true;
}

bool ZyvGetFileVersionNumbers(const wchar_t* path, DWORD& high, DWORD& low) {
    VS_FIXEDFILEINFO info{};
    return ZyvGetFileVersionStrings(path, &info, nullptr, nullptr, nullptr) &&
           TakeFileVersion(info, high, low);
}

DWORD ZyvGetDllVersion(const wchar_t* path, DLLVERSIONINFO* info) {
    const CZyvModule module(LoadLibraryW(path));
    const auto getVersion = module.GetProc<DLLGETVERSIONPROC>("DllGetVersion");
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    if (!getVersion || FAILED(getVersion(&version)))
        return 0;
    if (info)
        *info = version;
    return MAKELONG(version.dwMinorVersion, version.dwMajorVersion);
}

CZyvString ZyvFormatVersion(DWORD high, DWORD low) {
    return ZyvFormatted(L"%d.%d.%d.%d", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
}
