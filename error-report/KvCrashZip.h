#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

class CKvCrashProgressDialog;

// Packs system information, a minidump, the log, version information and the log ring, and shows each step in
// `progress`. The dump's own file stays in `tempFolder`, which ends in a backslash. `pointers` may be null.
// An entry that cannot be had is left out; false only when the archive itself could not be written.
bool KvCreateCrashZip(CKvCrashProgressDialog& progress, const CZyvString& zipPath,
                      const CZyvString& tempFolder, EXCEPTION_POINTERS* pointers, const CZyvString& message,
                      bool bMemoryFull, CZyvString& error);

// A path for the dump that is not taken yet, or else the last of the thousand that are tried.
CZyvString KvChooseDumpPath(const CZyvString& tempFolder, const SYSTEMTIME& time);

// The zip's name in `folder`, which has no trailing backslash, from the time in UTC: it begins with a
// backslash, is cut so that the whole path fits MAX_PATH, and is chosen as the dump's is.
CZyvString KvChooseZipName(const CZyvString& folder, const SYSTEMTIME& time);
