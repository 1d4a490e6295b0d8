#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

// Where the host executable and our own DLL lie. All paths are in their long form.
struct ZyvModuleInfo {
    CZyvString exePath;
    CZyvString exeFileName; // lower case
    CZyvString exeFolder;   // without a trailing backslash
    CZyvString dllPath;
    CZyvString dllFolder; // with a trailing backslash
};

// Empty until one of the functions below has run. They run during process attach; afterwards any thread may
// read the record without a lock.
const ZyvModuleInfo& ZyvGetModuleInfo();

// Fills the executable's values and, unless `module` is null, the DLL's.
bool ZyvInitModulePaths(HMODULE module, CZyvString& error);

// The same, dropping the error text.
bool ZyvInitModuleInfo(HMODULE module);
