// Writes a minidump of this process, with the thread that failed (KvGetFailingThreadId) as its exception's.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

// Creates or replaces the file. Without `pointers`, the dump shows the thread as it is during this call.
bool KvWriteMiniDumpFile(EXCEPTION_POINTERS* pointers, const wchar_t* fileName, CZyvString& error);
// Without `pointers`, the dump names no exception.
bool KvWriteMiniDump(HANDLE file, EXCEPTION_POINTERS* pointers, CZyvString& error);
