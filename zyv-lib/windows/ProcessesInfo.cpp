#include "zyv-lib/windows/ProcessesInfo.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/windows/KvHandlerRecord.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/windows/ZyvVersion.h"

#include <tlhelp32.h>

#include <csetjmp>

namespace {

constexpr ZyvAssertSite kNoSnapshotFunction{"ProcessesInfo", 85};

struct ListStyle {
    bool withVersions;
    bool replaceBlanks;
    const wchar_t* separator;
};

void AppendSeparator(CZyvString& list, const ListStyle& style) {
    if (!list.IsEmpty())
        list += style.separator;
}

void AppendEntry(CZyvString& list, CZyvString name, const wchar_t* file, const ListStyle& style) {
    if (name.IsEmpty())
        name = L"-unknown-";
    if (style.replaceBlanks)
        name.Replace(L' ', L'^');
    list += name;

    DWORD high = 0;
    DWORD low = 0;
    if (style.withVersions && ZyvGetFileVersion(file, high, low))
        list += L":" + ZyvFormatVersion(high, low);
}

// The Tool Help functions, for the length of one request.
class CZyvProcessesInfo {
public:
    bool IsAvailable() const {
        return m_createSnapshot && m_firstProcess && m_nextProcess && m_firstModule && m_nextModule;
    }

    CZyvString ListProcesses(const ListStyle& style) {
        if (!m_processSnapshot)
            m_processSnapshot = TakeSnapshot(TH32CS_SNAPPROCESS);
        if (!m_processSnapshot)
            return L"(no process snapshot)";

        CZyvString list;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (auto step = m_firstProcess; step(m_processSnapshot.Get(), &entry); step = m_nextProcess) {
            AppendSeparator(list, style);
            const CZyvString name = ZyvGetFileName(entry.szExeFile);
            if (name != L"[System Process]" && name != L"System")
                AppendEntry(list, name, entry.szExeFile, style);
        }
        list.MakeLower();
        return list;
    }

    CZyvString ListModules(const ListStyle& style) const {
        const CZyvHandle snapshot = TakeSnapshot(TH32CS_SNAPMODULE);
        if (!snapshot)
            return L"(no modules snapshot)";

        CZyvString list;
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (auto step = m_firstModule; step(snapshot.Get(), &entry); step = m_nextModule) {
            AppendSeparator(list, style);
            AppendEntry(list, ZyvGetFileName(entry.szModule), entry.szExePath, style);
        }
        list.MakeLower();
        return list;
    }

private:
    using CreateSnapshot = decltype(&CreateToolhelp32Snapshot);
    using ProcessStep = decltype(&Process32FirstW);
    using ModuleStep = decltype(&Module32FirstW);

    CZyvHandle TakeSnapshot(DWORD contents) const {
        if (!ZyvVerify(m_createSnapshot != nullptr, kNoSnapshotFunction))
            return {};
        return CZyvHandle(m_createSnapshot(contents, GetCurrentProcessId()));
    }

    CZyvModule m_kernel{LoadLibraryW(L"KERNEL32.DLL")};
    CreateSnapshot m_createSnapshot = m_kernel.GetProc<CreateSnapshot>("CreateToolhelp32Snapshot");
    ProcessStep m_firstProcess = m_kernel.GetProc<ProcessStep>("Process32FirstW");
    ProcessStep m_nextProcess = m_kernel.GetProc<ProcessStep>("Process32NextW");
    ModuleStep m_firstModule = m_kernel.GetProc<ModuleStep>("Module32FirstW");
    ModuleStep m_nextModule = m_kernel.GetProc<ModuleStep>("Module32NextW");
    CZyvHandle m_processSnapshot;
};

void ListAll(CZyvString& text, const ListStyle& style) {
    CZyvProcessesInfo info;
    if (!info.IsAvailable()) {
        text = L"KvGetProcessAndModuleList: cannot init process info!!!\r\n";
        return;
    }
    const CZyvString processes = info.ListProcesses(style);
    const CZyvString modules = info.ListModules(style);
    text.Format(L"*Modules*:%s%s%s*Processes*:%s%s%s", style.separator, modules.GetString(), style.separator,
                style.separator, processes.GetString(), style.separator);
}

// Brings a fault inside the walk back to where the walk began, as __except would. The frames in between are
// left without their destructors: what they held is lost, in a process that is damaged already.
class CWalkRecovery : CKvHandlerRecord {
public:
    CWalkRecovery() : CKvHandlerRecord(Resume) {}

    std::jmp_buf m_resume;

private:
    static EXCEPTION_DISPOSITION Resume(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*) {
        if (exception->ExceptionFlags & EXCEPTION_UNWIND)
            return ExceptionContinueSearch;
        std::longjmp(static_cast<CWalkRecovery*>(record)->m_resume, 1);
    }
};

void SayCoreDump(CZyvString& text) {
    ZyvLogMessage(L"!EX GPML\n", L"!!KvGetProcessAndModuleList: COREDUMP!!!\n");
    text = L"KvGetProcessAndModuleList: coredump!!!\r\n";
}

} // namespace

void KvGetProcessAndModuleList(CZyvString& text, bool bWithVersions, bool bReplaceBlanks,
                               const wchar_t* separator) {
    const ListStyle style{bWithVersions, bReplaceBlanks, separator ? separator : L"\n"};
    CWalkRecovery recovery;
    if (setjmp(recovery.m_resume) != 0)
        return SayCoreDump(text);
    try {
        ListAll(text, style);
    } catch (...) {
        SayCoreDump(text);
    }
}
