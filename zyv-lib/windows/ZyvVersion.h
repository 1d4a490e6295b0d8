#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>
#include <shlwapi.h>

// Version resources. A version a.b.c.d comes as two words: `high` holds a and b, `low` holds c and d.
// A failure leaves both as they were.

// These three read version resources of at most 16 KB.
bool ZyvGetFileFixedVersionInfo(const wchar_t* path, VS_FIXEDFILEINFO& info);
bool ZyvGetFileVersion(const wchar_t* path, DWORD& high, DWORD& low);
bool ZyvGetModuleVersion(HMODULE module, DWORD& high, DWORD& low); // null: the executable

// Every output is optional. The texts come from the language-neutral block; one that is missing is empty.
bool ZyvGetFileVersionStrings(const wchar_t* path, VS_FIXEDFILEINFO* info, CZyvString* productName,
                              CZyvString* productVersion, CZyvString* fileVersion);
bool ZyvGetFileVersionNumbers(const wchar_t* path, DWORD& high, DWORD& low);

// Loads the DLL and asks its DllGetVersion. Gives the major version in the high 16 bits and the minor version
// in the low 16 bits, or 0 on failure. `info` is optional.
DWORD ZyvGetDllVersion(const wchar_t* path, DLLVERSIONINFO* info);

// As in "7.7.8.8".
CZyvString ZyvFormatVersion(DWORD high, DWORD low);
