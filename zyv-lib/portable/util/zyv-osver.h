#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

struct ZyvOsInfo {
    OSVERSIONINFOEXW version{};
    CZyvString name;          // such as "Windows 7, Wow32on64"
    bool interactive = false; // the user can see the process's window station
};

// Empty until ZyvInitOsInfo has run. That happens during process attach; afterwards any thread may read the
// record without a lock.
const ZyvOsInfo& ZyvGetOsInfo();

// Fills the record above and the executable's part of ZyvGetModuleInfo.
bool ZyvInitOsInfo(CZyvString& error);

// The display name of a Windows version; empty for one that we do not know.
const wchar_t* ZyvChooseOsName(const OSVERSIONINFOEXW& version, bool bServerR2);

// Whether this 32-bit process runs on 64-bit Windows.
bool ZyvIsWow64();
