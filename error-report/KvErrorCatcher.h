// Turns faults, uncaught exceptions and fatal assertions into calls of KvReportBadError. Every handler
// returns only when the user has answered. A structured exception is reported from a thread of the report's
// own while the failing thread waits; the other failures are reported on the thread that failed. One report
// runs at a time, and the others wait for their turn while the report that has it goes on: a failure whose
// turn does not come within ten seconds of that report's last step goes on unreported, and so does one whose
// thread holds the loader's lock or the turn itself, at once.
#pragma once

#include <windows.h>

#include <cstdint>

// For DllMain: true on process attach, false on thread attach.
void KvInitErrorCatcher(bool bProcessAttach);
void KvInstallCrtHandlers();

// Reports the fault when one of the product's modules is on the stack, or when that cannot be found out.
void KvSeTranslator(unsigned code, EXCEPTION_POINTERS* pointers);
// The terminate handler.
void KvUnhandledExceptionFilter();
void KvPureCallHandler();
void KvInvalidParameterHandler(const wchar_t* expression, const wchar_t* function, const wchar_t* file,
                               unsigned line, uintptr_t reserved);

// Logs a non-fatal assertion and gives 1. Reports a fatal one and throws a CZyvAssertException*.
int KvAssertHook(const char* file, int line, int code, const wchar_t* message, int bFatal);

// `pointers` and `text` may be null.
void KvReportCaughtError(EXCEPTION_POINTERS* pointers, const wchar_t* text, bool bShowDups);
