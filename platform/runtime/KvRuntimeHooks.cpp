#include "platform/runtime/KvRuntimeHooks.h"

#include <atomic>
#include <cstdlib>
#include <exception>

namespace {

constinit std::atomic<KvSeTranslatorHook> g_pfnTranslator = nullptr;
constinit std::atomic<void (*)()> g_pfnPureCall = nullptr;

EXCEPTION_DISPOSITION OnException(EXCEPTION_RECORD* exception, void*, CONTEXT* context, void*) {
    const KvSeTranslatorHook translator = g_pfnTranslator;
    if (translator && !(exception->ExceptionFlags & EXCEPTION_UNWIND)) {
        const DWORD lastError = GetLastError();
        EXCEPTION_POINTERS pointers{exception, context};
        translator(exception->ExceptionCode, &pointers);
        SetLastError(lastError);
    }
    return ExceptionContinueSearch;
}

} // namespace

// The compiler puts this function into the slot of every pure virtual member. Ours replaces the library's.
extern "C" [[noreturn]] void __cxa_pure_virtual() {
    if (void (*hook)() = g_pfnPureCall)
        hook();
    std::abort();
}

void KvSetSeTranslator(KvSeTranslatorHook hook) {
    g_pfnTranslator = hook;
}

// The C++ library is linked into the module, and its handler with it.
void KvSetTerminateHandler(void (*hook)()) {
    std::set_terminate(hook);
}

void KvSetPureCallHandler(void (*hook)()) {
    g_pfnPureCall = hook;
}

// So is the toolchain's record of this handler.
void KvSetInvalidParameterHandler(KvInvalidParameterHook hook) {
    _set_invalid_parameter_handler(hook);
}

CKvFaultScope::CKvFaultScope() : CKvHandlerRecord(OnException) {}
