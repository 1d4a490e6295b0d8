#include "zyv-lib/windows/KvLock.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/windows/ZyvSecurity.h"

namespace {

constexpr ZyvAssertSite kNegativeLevel{"KvLock", 26};

constexpr int kInterprocessLevel = 2;
constexpr int kHookLevel = 3;

// The product's two mutexes exist for as long as the plug-in is loaded. It never takes them.
KvLock g_interprocessLock(false, L"{C4E7F019-8B26-4D5A-9E31-7F2A6B8C0D93} Interprocess", nullptr,
                          kInterprocessLevel);
KvLock g_hookLock(false, L"{C4E7F019-8B26-4D5A-9E31-7F2A6B8C0D93} Hook", nullptr, kHookLevel);

} // namespace

KvLock::KvLock(bool bInitiallyOwned, const wchar_t* name, SECURITY_ATTRIBUTES* attributes, int level)
    : m_level(level), m_mutex(CreateMutexW(attributes, bInitiallyOwned, name)) {
    if (!m_mutex && name) {
        m_bUnnamedFallback = true;
        m_mutex.Reset(CreateMutexW(attributes, bInitiallyOwned, nullptr));
    }
    if (m_mutex)
        ZyvSetKernelObjectLabel(SE_KERNEL_OBJECT, m_mutex.Get(), nullptr);
    ZyvVerify(level >= 0, kNegativeLevel);
}

bool KvLock::Lock(DWORD milliseconds) {
    if (!m_mutex)
        return true;
    const DWORD result = WaitForSingleObject(m_mutex.Get(), milliseconds);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool KvLock::Unlock() {
    return ReleaseMutex(m_mutex.Get());
}

bool KvLock::IsValid() const {
    return m_mutex.IsValid();
}
