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

// Begins with two backslashes, or with a drive letter and a colon. False for null.
bool ZyvIsAbsolutePath(const wchar_t* path);

// Tells a file's path from a URL: begins with two slashes, or with any character, a colon and a slash.
// Slashes of either kind count.
bool ZyvIsLocalFilePath(const wchar_t* text);

// There is a file of that name, and it is not a folder.
bool ZyvFileExists(const wchar_t* path);

// There is a file or a folder of that name.
bool ZyvPathExists(const wchar_t* path);

// Always returns 0.
int ZyvSleepSeconds(unsigned seconds);
