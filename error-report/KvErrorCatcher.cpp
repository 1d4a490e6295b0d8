/*
 * Routes failures caught by the runtime's handlers to KvReportCaughtError, which starts a report
 * only while it holds the report turn. A structured exception first moves to a separate thread,
 * where the stack is checked for the product's own modules; the terminate, pure call, invalid
 * parameter and fatal assertion paths report on the failing thread. The last error travels with a
 * fault or assertion, because the report reads it to detect exhausted memory.
 */
#include "error-report/KvErrorCatcher.h"

#include "error-report/KvErrorReport.h"
#include "error-report/KvReportScope.h"
#include "error-report/KvReportThread.h"
#include "error-report/KvReportTurn.h"
#include "error-report/KvStackWalk.h"
#include "error-report/KvSysInfo.h"
#include "platform/runtime/KvRuntimeHooks.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/portable/diag/zyv-trace.h"
#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <cxxabi.h>

#include <clocale>
#include <typeinfo>

namespace {

constexpr int kAssertTextSize = 8192;

CZyvAssertException g_assertException;

bool DeservesReport(EXCEPTION_POINTERS* pointers) {
    // Makes KvSeTranslator ignore a fault raised by the stack walk itself. The scope must end
    // before the real report begins: KvReportBadError would otherwise take that report for a
    // nested one and only log it.
    const CKvReportScope reporting;
    bool bOwn = false;
    if (!KvIsFaultInOwnModules(pointers, bOwn)) {
        ZyvLogMessage(L"!EXT6\n", L"Old DBGHELP.DLL\n");
        return true;
    }
    if (!bOwn)
        ZyvLogMessage(L"!EXT5\n", L"non-KV exception, ignore\n");
    return bOwn;
}

// On the report's own thread.
void ReportStructuredException(EXCEPTION_POINTERS* pointers, DWORD lastError) {
    if (!DeservesReport(pointers))
        return;
    SetLastError(lastError); // the report reads it to see whether memory ran out
    KvReportCaughtError(pointers, nullptr, false);
}

void ReportFatalAssertion(const char* file, int line, int code, const wchar_t* message) {
    // Read before the conversion and formatting below, which may change it, and put back for the
    // report.
    const DWORD lastError = GetLastError();

    wchar_t wideFile[MAX_PATH] = L"-no-file-";
    // The last element stays zero from the initializer, so a name cut off at MAX_PATH - 1
    // characters is still terminated.
    if (file)
        MultiByteToWideChar(CP_THREAD_ACP, 0, file, -1, wideFile, MAX_PATH - 1);
    wchar_t text[kAssertTextSize];
    ZyvSnwprintf(text, kAssertTextSize, L"Assertion failed: c=%d s=%s GetLastError=%x\nFile: %s, Line: %d",
                 code, message ? message : L"-null-", lastError, wideFile, line);
    SetLastError(lastError);
    KvReportCaughtError(nullptr, text, true);
}

} // namespace

void KvInitErrorCatcher(bool bProcessAttach) {
    for (const int category : {LC_COLLATE, LC_CTYPE, LC_TIME})
        std::setlocale(category, "");
    // A thread attach repeats only the locale and the handlers; the trace flag, assert hook and
    // system information belong to process attach.
    if (!bProcessAttach) {
        KvInstallCrtHandlers();
        return;
    }
    g_dwZyvTraceFlags |= kZyvTraceShortStamp;
    ZyvSetAssertHook(KvAssertHook);
    KvInstallCrtHandlers();
    KvInitSysInfo();
}

void KvInstallCrtHandlers() {
    KvSetSeTranslator(KvSeTranslator);
    KvSetTerminateHandler(KvUnhandledExceptionFilter);
    KvSetInvalidParameterHandler(KvInvalidParameterHandler);
    KvSetPureCallHandler(KvPureCallHandler);
}

// The fault may have left this thread without stack, or holding the heap's lock or the loader's.
void KvSeTranslator(unsigned, EXCEPTION_POINTERS* pointers) {
    if (!CKvReportScope::IsActive())
        KvReportOnOwnThread(pointers, ReportStructuredException);
}

void KvUnhandledExceptionFilter() {
    // A fatal assertion has had its report, also when its exception cannot leave a destructor.
    const std::type_info* thrown = abi::__cxa_current_exception_type();
    // The hook throws a pointer, hence the comparison with the pointer type. The type is null when
    // terminate runs without a current exception, and that is reported.
    if (!thrown || *thrown != typeid(CZyvAssertException*))
        KvReportCaughtError(nullptr, L"Unhandled C++ exception", true);
}

void KvPureCallHandler() {
    KvReportCaughtError(nullptr, L"Pure Virtual Call", true);
}

void KvInvalidParameterHandler(const wchar_t* expression, const wchar_t* function, const wchar_t* file,
                               unsigned line, uintptr_t) {
    const CZyvString text =
        ZyvFormatted(L"Bad Parameter: arg=%s func=%s src=%s line=%d", expression, function, file, line);
    KvReportCaughtError(nullptr, text, true);
}

int KvAssertHook(const char* file, int line, int code, const wchar_t* message, int bFatal) {
    if (bFatal) {
        ReportFatalAssertion(file, line, code, message);
        // The pointer refers to a static object, so whoever catches it must not delete it.
        throw &g_assertException;
    }
    ZyvLogMessage(L"ASSERT %S:%d %d %s\n", L"\n\n!!!ASSERT!!! %S, %d: error=%d, %s (%d)\n\n", file, line,
                  code, message ? message : L"", bFatal);
    return 1;
}

void KvReportCaughtError(EXCEPTION_POINTERS* pointers, const wchar_t* text, bool bShowDups) {
    const CKvReportTurn turn;
    if (turn.IsHeld())
        KvReportBadError(pointers, text ? text : L"", false, bShowDups);
}
