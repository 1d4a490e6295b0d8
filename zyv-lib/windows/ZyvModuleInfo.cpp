#include "zyv-lib/windows/ZyvModuleInfo.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/io/zyv-path.h"

namespace {

constexpr ZyvAssertSite kNoExePath{"zyv-osver", 314};
constexpr ZyvAssertSite kNoLongExePath{"zyv-osver", 325};
constexpr ZyvAssertSite kNoDllPath{"zyv-osver", 351};
constexpr ZyvAssertSite kNoLongDllPath{"zyv-osver", 361};
constexpr ZyvAssertSite kNoDllFolder{"zyv-osver", 374};

constexpr DWORD kLongestPath = 32767;

ZyvModuleInfo g_moduleInfo;

bool Fail(const ZyvAssertSite& site, const CZyvString& text, CZyvString& error) {
    ZyvAssert(site, 0, nullptr, false);
    error = text;
    return false;
}

// Calls `query(buffer, size)` with ever more room until the path fits. Empty on failure.
template <typename Query>
CZyvString QueryPath(Query query) {
    for (DWORD size = MAX_PATH; size < 2 * kLongestPath; size *= 2) {
        CZyvString path;
        const DWORD length = query(path.GetBuffer(size), size);
        if (length < size) {
            path.ReleaseBuffer(length);
            return path;
        }
    }
    return {};
}

CZyvString GetLongForm(const CZyvString& path) {
    return QueryPath([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(path, buffer, size); });
}

bool InitExePaths(CZyvString& error) {
    const CZyvString path = ZyvGetModuleFilePath(nullptr);
    if (path.IsEmpty())
        return Fail(kNoExePath, L"Cannot get my EXE path", error);

    g_moduleInfo.exePath = GetLongForm(path);
    if (g_moduleInfo.exePath.IsEmpty()) {
        const CZyvString reason = ZyvGetLastErrorText();
        return Fail(kNoLongExePath, L"Cannot get long EXE path '" + path + L"': " + reason, error);
    }
    g_moduleInfo.exeFileName = ZyvGetFileName(g_moduleInfo.exePath);
    g_moduleInfo.exeFileName.MakeLower();
    g_moduleInfo.exeFolder = ZyvGetParentFolder(g_moduleInfo.exePath);
    return true;
}

bool InitDllPaths(HMODULE module, CZyvString& error) {
    const CZyvString path = ZyvGetModuleFilePath(module);
    if (path.IsEmpty())
        return Fail(kNoDllPath, L"Cannot get my DLL path", error);

    g_moduleInfo.dllPath = GetLongForm(path);
    if (g_moduleInfo.dllPath.IsEmpty())
        return Fail(kNoLongDllPath, L"Cannot get long DLL path", error);

    g_moduleInfo.dllFolder = ZyvGetParentFolder(g_moduleInfo.dllPath);
    if (g_moduleInfo.dllFolder.IsEmpty())
        return Fail(kNoDllFolder, L"Cannot get my DLL folder", error);
    ZyvAddTrailingBackslash(g_moduleInfo.dllFolder);
    return true;
}

} // namespace

const ZyvModuleInfo& ZyvGetModuleInfo() {
    return g_moduleInfo;
}

bool ZyvInitModulePaths(HMODULE module, CZyvString& error) {
    return InitExePaths(error) && (!module || InitDllPaths(module, error));
}

bool ZyvInitModuleInfo(HMODULE module) {
    CZyvString error;
    return ZyvInitModulePaths(module, error);
}

CZyvString ZyvGetModuleFilePath(HMODULE module) {
    return QueryPath([&](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(module, buffer, size); });
}
