#include "error-report/KvStackWalk.h"

#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <dbghelp.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kPrefixLength = 6;
constexpr const wchar_t* kProductPrefixes[] = {L"kavita", L"kv-fir", L"kv-np-", L"npkavi"};

constexpr int kMaxCountedFrames = 250;
// Frames outside any allocation are not counted, and a damaged stack can yield them without end.
constexpr int kMaxSteps = 4 * kMaxCountedFrames;
constexpr DWORD kModuleNameSize = 360;

// The base of the allocation that holds the address, which for code is its module. Null when there is none.
HMODULE FindModule(DWORD64 address) {
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &region, sizeof region))
        return nullptr;
    return static_cast<HMODULE>(region.AllocationBase);
}

bool IsProductModule(HMODULE module) {
    wchar_t path[kModuleNameSize];
    const DWORD length = GetModuleFileNameW(module, path, kModuleNameSize);
    return length != 0 && length < MAX_PATH && KvIsProductModulePath(path);
}

bool LogFailure(const wchar_t* shortText, const wchar_t* longText) {
    ZyvLogMessage(shortText, longText);
    return false;
}

class CStackWalk {
public:
    explicit CStackWalk(const CONTEXT& start) : m_context(start) {
        m_frame.AddrPC = {start.Eip, 0, AddrModeFlat};
        m_frame.AddrFrame = {start.Ebp, 0, AddrModeFlat};
        m_frame.AddrStack = {start.Esp, 0, AddrModeFlat};
    }

    bool LoadDbgHelp() {
        m_dbgHelp.Reset(LoadLibraryW(L"DBGHELP.DLL"));
        if (!m_dbgHelp)
            return LogFailure(L"!EXT\n", L"Cannot load dbghelp.dll\n");
        if (!Find(m_stackWalk, "StackWalk64"))
            return LogFailure(L"!EXT2\n", L"Cannot retrieve address of StackWalk64");
        if (!Find(m_functionTableAccess, "SymFunctionTableAccess64"))
            return LogFailure(L"!EXT3\n", L"Cannot retrieve address of SymFunctionTableAccess64");
        if (!Find(m_getModuleBase, "SymGetModuleBase64"))
            return LogFailure(L"!EXT4\n", L"Cannot retrieve address of SymGetModuleBase64");
        return true;
    }

    bool MeetsProductModule() {
        int counted = 0;
        DWORD64 lastCounted = 0;
        for (int step = 0; step < kMaxSteps && (step == 0 || Advance()); ++step) {
            const DWORD64 address = m_frame.AddrPC.Offset;
            const HMODULE module = FindModule(address);
            const bool bRepeat = counted > 0 && address == lastCounted;
            // The first step gives back the starting frame; any later repeat means that the walk is stuck.
            if (!module || (bRepeat && step == 1))
                continue;
            if (bRepeat || counted == kMaxCountedFrames)
                return false;
            lastCounted = address;
            ++counted;
            if (IsProductModule(module))
                return true;
        }
        return false;
    }

private:
    template <typename Function>
    bool Find(Function& function, const char* name) const {
        function = m_dbgHelp.GetProc<Function>(name);
        return function != nullptr;
    }

    bool Advance() {
        return m_stackWalk(IMAGE_FILE_MACHINE_I386, GetCurrentProcess(), GetCurrentThread(), &m_frame,
                           &m_context, nullptr, m_functionTableAccess, m_getModuleBase, nullptr);
    }

    CONTEXT m_context;
    STACKFRAME64 m_frame{};
    CZyvModule m_dbgHelp;
    decltype(&StackWalk64) m_stackWalk = nullptr;
    PFUNCTION_TABLE_ACCESS_ROUTINE64 m_functionTableAccess = nullptr;
    PGET_MODULE_BASE_ROUTINE64 m_getModuleBase = nullptr;
};

} // namespace

bool KvIsFaultInOwnModules(const EXCEPTION_POINTERS* pointers, bool& bOwn) {
    bOwn = false;
    CStackWalk walk(*pointers->ContextRecord);
    if (!walk.LoadDbgHelp())
        return false;
    bOwn = walk.MeetsProductModule();
    return true;
}

bool KvIsProductModulePath(const wchar_t* path) {
    const wchar_t* backslash = wcsrchr(path, L'\\');
    wchar_t start[kPrefixLength + 1];
    lstrcpynW(start, backslash ? backslash + 1 : path, kPrefixLength + 1);
    return std::ranges::any_of(kProductPrefixes,
                               [&](const wchar_t* prefix) { return lstrcmpiW(start, prefix) == 0; });
}
