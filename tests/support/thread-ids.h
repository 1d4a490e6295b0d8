#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>

#include <tlhelp32.h>

// Whether a thread of another process has the id now. Processes and threads draw their ids from one pool,
// so a test that waits for the system to give an ended thread's id to a thread of its own must start again
// with another id when a thread of another process got it first.
inline bool IsThreadIdTakenElsewhere(DWORD id) {
    const CZyvHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = snapshot && Thread32First(snapshot.Get(), &entry); bMore;
         bMore = Thread32Next(snapshot.Get(), &entry)) {
        if (entry.th32ThreadID == id && entry.th32OwnerProcessID != GetCurrentProcessId())
            return true;
    }
    return false;
}
