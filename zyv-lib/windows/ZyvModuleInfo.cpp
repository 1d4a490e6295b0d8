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

ZyvModuleInfo g_moduleInfo;

bool Fail(const ZyvAssertSite& site, const CZyvString& text, CZyvString& error) {
    ZyvReport(site);
    return ZyvFail(error, text);
}

bool InitExePaths(CZyvString& error) {
    const CZyvString path = ZyvGetModuleFilePath(nullptr);
    if (path.IsEmpty())
        return Fail(kNoExePath, L"Cannot get my EXE path", error);

    if (!ZyvTryGetLongPathName(path, g_moduleInfo.exePath)) {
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

    if (!ZyvTryGetLongPathName(path, g_moduleInfo.dllPath))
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
