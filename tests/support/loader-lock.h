#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>

// Holds the loader's lock while it lives, as a thread does that runs a DLL's start.
class CLoaderLock {
public:
    CLoaderLock() {
        Find<LONG(WINAPI*)(ULONG, ULONG*, ULONG_PTR*)>("LdrLockLoaderLock")(0, nullptr, &m_cookie);
    }
    CLoaderLock(const CLoaderLock&) = delete;
    CLoaderLock& operator=(const CLoaderLock&) = delete;
    ~CLoaderLock() { Find<LONG(WINAPI*)(ULONG, ULONG_PTR)>("LdrUnlockLoaderLock")(0, m_cookie); }

private:
    template <typename Function>
    static Function Find(const char* name) {
        return ZyvGetProc<Function>(GetModuleHandleW(L"ntdll.dll"), name);
    }

    ULONG_PTR m_cookie = 0;
};
