// Goes around every way into our code that does real work, whether the browser or the add-on calls it:
//
//     return KvGuard(NPERR_GENERIC_ERROR, [&] { return CreateInstance(instance); });
//
// - A structured exception is shown to the error catcher and travels on to the caller's handlers.
// - A fatal assertion, which has been reported by the time it throws, makes the call fail.
// - Any other C++ exception goes to the terminate handler, because the unwinder knows this module's frames
//   only. It is not caught here on purpose: the dump then still shows where it was thrown.
#pragma once

#include "platform/runtime/KvRuntimeHooks.h"
#include "zyv-lib/portable/diag/zyv-assert.h"

#include <type_traits>

// Never inlined, so that nested guards do not share a stack frame.
template <typename Work>
[[gnu::noinline]] void KvGuard(Work&& work) {
    const CKvFaultScope scope;
    try {
        work();
    } catch (CZyvAssertException*) {
    }
}

template <typename Work>
auto KvGuard(std::invoke_result_t<Work> failure, Work&& work) {
    auto result = failure;
    KvGuard([&] { result = work(); });
    return result;
}

// For a COM member.
HRESULT KvGuardCom(auto&& work) {
    return KvGuard(E_UNEXPECTED, [&]() -> HRESULT { return work(); });
}
