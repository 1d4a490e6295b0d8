// "_kv.log", the file in which reports leave their traces. No failure is reported: while the log cannot be
// opened, nothing is written.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

#include <initializer_list>

// Opens the log unless it is open, and writes the lines that begin a report.
void KvSetupLogOpen();

// These two give a folder without a trailing backslash; `size` is in characters.
// The next one, or from Windows Vista on its subfolder "Low" when there is one.
bool KvSetupLogDefaultFolder(wchar_t* buffer, int size);
// The temporary folder, or when that takes no files "_kv" at the root of the Windows drive, which is created.
bool KvTempFolderOrFallback(wchar_t* buffer, int size);
// The drive or share that the Windows folder lies on, as in "D:" or "\\server\share".
CZyvString KvGetFallbackRoot(const CZyvString& windowsFolder);
// Finds out by creating a file there and deleting it.
bool KvIsFolderWritable(const wchar_t* folder, const wchar_t* prefix);

// With `bStamp`, a whole line of local time, number, message and extra text; without, the message alone.
// The wide texts may be null.
void KvSetupLogWrite(const char* utf8Message, const wchar_t* extra, int number, bool bStamp);
bool KvSetupLogFormatLine(const wchar_t* message, const wchar_t* extra, int number, bool bStamp);
void KvSetupLogWriteRaw(const wchar_t* text);
// The texts one after another, between two separator lines.
void KvSetupLogWriteBlock(std::initializer_list<const wchar_t*> texts);

// A message box, or a line in the log when nobody could see one.
void KvSevereMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT style);
// The same, for a step of the report that failed. The progress window, if there is one, owns the box: being
// topmost, it would cover it otherwise.
void KvShowReportFailure(HWND progress, const wchar_t* text);
