#include "np-browsers/plugin/KvModuleLock.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"

#include <atomic>

namespace {

constexpr ZyvAssertSite kOwnFileNotFreed{"KvModuleLock", 50};

constinit std::atomic<int> g_nModuleLockCount = 0;
constinit std::atomic<int> g_nLoadLibraryCount = 0;

bool LoadOwnFile(const void* tag) {
    const wchar_t* path = ZyvGetModuleInfo().dllPath;
    if (LoadLibraryW(path)) {
        ++g_nLoadLibraryCount;
        return true;
    }
    constexpr const wchar_t* kFormat = L"LL failed: %p, %x, %s!!!\n";
    ZyvLogMessage(kFormat, kFormat, tag, GetLastError(), path);
    return false;
}

} // namespace

bool KvLockModuleInMemory(bool bLoad, const void* tag) {
    const int locks = ++g_nModuleLockCount;
    const bool bLoaded = bLoad && LoadOwnFile(tag);
    if (bLoad || tag) {
        ZyvLogMessage(
            L"%p LM: rc=%d L=%d LL=%d ML=%d\n",
            L"%p KvLockModuleInMemory: rc=%d Load=%d g_nLoadLibraryCount=%d g_nModuleLockCount=%d\n", tag,
            bLoaded, bLoad, g_nLoadLibraryCount.load(), locks);
    }
    return bLoaded;
}

bool KvUnlockModule(bool bFree, const void* tag) {
    const int locks = --g_nModuleLockCount;
    if (!bFree)
        return false;
    if (locks == 0) {
        ++g_nModuleLockCount;
        return true;
    }

    const int loads = --g_nLoadLibraryCount;
    const BOOL bFreed = FreeLibrary(GetModuleHandleW(ZyvGetModuleInfo().dllPath));
    if (!bFreed)
        ZyvReport(kOwnFileNotFreed, GetLastError());
    ZyvLogMessage(L"FL %p rc=%d LL=%d ML=%d\n",
                  L"%p KvUnlockModule: FreeLibrary rc=%d g_nLoadLibraryCount=%d g_nModuleLockCount=%d\n", tag,
                  bFreed, loads, locks);
    return false;
}
