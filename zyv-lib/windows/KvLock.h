#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

// A lock between processes: a Windows mutex that low-integrity processes can open too.
class KvLock {
public:
    // When the name cannot be had, the mutex is an unnamed one. The level must not be negative.
    KvLock(bool bInitiallyOwned, const wchar_t* name, SECURITY_ATTRIBUTES* attributes, int level);
    virtual ~KvLock() = default;

    // True also when the last owner died holding the lock, and when there is no mutex at all.
    virtual bool Lock(DWORD milliseconds);
    virtual bool Unlock();
    virtual bool IsValid() const;

    bool IsUnnamedFallback() const { return m_bUnnamedFallback; }

private:
    int m_level; // the lock's rank among the product's locks; nothing checks it
    CZyvHandle m_mutex;
    bool m_bUnnamedFallback = false;
};
