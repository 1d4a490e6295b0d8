/*
 * Writes the dump through DBGHELP.DLL, loaded only for the call, so a missing library costs the
 * dump and not the start of the program. KvWriteMiniDumpFile opens the file and, without a fault,
 * makes up a breakpoint at its own position; KvWriteMiniDump does the writing for both cases.
 */
#include "error-report/KvMiniDump.h"

#include "error-report/KvReportThread.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <dbghelp.h>

namespace {

// Call it directly after the step that failed, before another call replaces the last error.
bool FailWithLastError(const wchar_t* step, CZyvString& error) {
    return ZyvFail(error, step + ZyvGetLastErrorText());
}

} // namespace

bool KvWriteMiniDumpFile(EXCEPTION_POINTERS* pointers, const wchar_t* fileName, CZyvString& error) {
    const CZyvHandle file(
        CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return ZyvFail(error, ZyvFormatted(L"Cannot create minidump file %s: %x", fileName, GetLastError()));
    if (pointers)
        return KvWriteMiniDump(file.Get(), pointers, error);

    // A debugger opens the dump as if it had stopped at a breakpoint here.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_BREAKPOINT;
    record.ExceptionAddress = reinterpret_cast<void*>(context.Eip);
    // Points to locals of this frame, which stay valid because the dump is written before the
    // function returns.
    EXCEPTION_POINTERS here{&record, &context};
    return KvWriteMiniDump(file.Get(), &here, error);
}

bool KvWriteMiniDump(HANDLE file, EXCEPTION_POINTERS* pointers, CZyvString& error) {
    const CZyvModule dbgHelp(LoadLibraryW(L"DBGHELP.DLL"));
    if (!dbgHelp)
        return FailWithLastError(L"Cannot load DBGHELP.DLL: ", error);
    const auto writeDump = dbgHelp.GetProc<decltype(&MiniDumpWriteDump)>("MiniDumpWriteDump");
    if (!writeDump)
        return FailWithLastError(L"Cannot retrieve address of MiniDumpWriteDump: ", error);

    // When thread 10 fails and thread 20 writes its report, the dump names 10, the thread that the
    // context belongs to.
    MINIDUMP_EXCEPTION_INFORMATION exception{KvGetFailingThreadId(), pointers, TRUE};
    return writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal,
                     pointers ? &exception : nullptr, nullptr, nullptr) ||
           FailWithLastError(L"MiniDumpWriteDump failed: ", error);
}
