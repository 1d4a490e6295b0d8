// Where the runtime turns when something goes wrong. Every hook belongs to this module alone and serves all
// its threads, so the host keeps its own hooks and has nothing of ours to call after we are unloaded.
#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"

#include <cstdint>

// Told of a structured exception that reaches a CKvFaultScope, once for each scope that it passes.
// It must not throw. When it returns, the exception travels on.
using KvSeTranslatorHook = void (*)(unsigned code, EXCEPTION_POINTERS* pointers);
void KvSetSeTranslator(KvSeTranslatorHook hook);

// When one of these two returns, the process is aborted.
void KvSetTerminateHandler(void (*hook)());
void KvSetPureCallHandler(void (*hook)());

// The system's msvcrt.dll does not call this one from its own checks; they only return an error.
using KvInvalidParameterHook = void (*)(const wchar_t* expression, const wchar_t* function,
                                        const wchar_t* file, unsigned line, uintptr_t reserved);
void KvSetInvalidParameterHandler(KvInvalidParameterHook hook);

// While it lives, the translator sees the thread's structured exceptions that no deeper code handles.
class CKvFaultScope : CKvHandlerRecord {
public:
    CKvFaultScope();
};
