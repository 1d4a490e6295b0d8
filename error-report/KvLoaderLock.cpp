#include "error-report/KvLoaderLock.h"

#include <windows.h>
#include <winternl.h>

#include <cstddef>

namespace {

// The process's environment block points to the loader's lock here; the system's headers leave the field
// unnamed.
constexpr size_t kLoaderLockOffset = 0xA0;

} // namespace

bool KvOwnsLoaderLock() {
    const char* environment;
    asm("movl %%fs:%c1, %0" : "=r"(environment) : "i"(offsetof(TEB, ProcessEnvironmentBlock)));
    const auto* const lock =
        *reinterpret_cast<const RTL_CRITICAL_SECTION* const*>(environment + kLoaderLockOffset);
    return lock && lock->OwningThread == ULongToHandle(GetCurrentThreadId());
}
