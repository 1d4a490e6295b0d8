#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

class CKvCrashProgressDialog;

// The start of the error text when the zip cannot be made; its path follows.
inline constexpr wchar_t kKvCannotCreateZip[] = L"cannot create ZIP file ";

// Packs system information, a minidump, the log, version information and the log ring, and shows each step in
// `progress`. The zip's file is written over. The dump's own file stays in `tempFolder`, which ends in a
// backslash. `pointers` may be null.
// An entry that cannot be had is left out; false only when the archive itself could not be written.
bool KvCreateCrashZip(CKvCrashProgressDialog& progress, const CZyvString& zipPath,
                      const CZyvString& tempFolder, EXCEPTION_POINTERS* pointers, const CZyvString& message,
                      bool bMemoryFull, CZyvString& error);

// Creates the dump's empty file in `tempFolder`, named from the local time, with a number when that name is
// taken: no file or folder that was there before is opened. Where the whole path would exceed MAX_PATH - 1
// characters, the time in the name is shortened; its prefix, number and extension stay whole. False when
// none of the thousand names can be had, or none fits, with the reason in `error`; `path` is then the last
// name tried, or the whole one that did not fit.
bool KvCreateDumpFile(const CZyvString& tempFolder, const SYSTEMTIME& time, CZyvString& path,
                      CZyvString& error);

// Creates the zip's empty file in `folder`, which has no trailing backslash, as the dump's is, but named from
// the time in UTC. Its `name` begins with a backslash.
bool KvCreateZipFile(const CZyvString& folder, const SYSTEMTIME& time, CZyvString& name);
