#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

// Paths as texts, and the paths that the system knows. `kind` is as for `ZyvGetErrorTextAndKind`.

// Begins with two backslashes, or with a drive letter and a colon. False for null.
bool ZyvIsAbsolutePath(const wchar_t* path);

// Tells a file's path from a URL: begins with two slashes, or with any character, a colon and a slash.
// Slashes of either kind count.
bool ZyvIsLocalFilePath(const wchar_t* text);

// Begins with two backslashes that neither a third one nor "=" follows.
bool ZyvIsUncPath(const wchar_t* path);

// The \\?\ form of an absolute path. The system takes that form literally: no slashes, no "..".
bool ZyvToLongPath(const CZyvString& path, CZyvString& longPath, int& kind, CZyvString& error);
// With `bAssert`, finding a slash is a programming error.
void ZyvSlashesToBackslashes(CZyvString& path, bool bAssert = false);

// One backslash between the two and none at the end.
CZyvString ZyvJoinPath(const CZyvString& folder, const CZyvString& name);
// An empty path stays empty.
void ZyvAddTrailingBackslash(CZyvString& path);
void ZyvRemoveTrailingBackslash(CZyvString& path);
// Removes one final slash of either direction.
void ZyvRemoveTrailingSlash(CZyvString& path);

// The text before the last backslash; empty when there is none.
CZyvString ZyvGetParentFolder(const CZyvString& path);
// The text after the last backslash; all of it when there is none.
CZyvString ZyvGetFileName(const CZyvString& path);
// The text before the last dot; all of it when there is none.
CZyvString ZyvStripExtension(const CZyvString& name);

// There is a file of that name, and it is not a folder.
bool ZyvFileExists(const wchar_t* path);

// There is a file or a folder of that name.
bool ZyvPathExists(const wchar_t* path);

// The file of a loaded module (null: the executable) as the loader names it. Empty on failure.
CZyvString ZyvGetModuleFilePath(HMODULE module);
// Of the process's executable. The folder has no trailing backslash.
CZyvString ZyvGetExePath();
CZyvString ZyvGetExeFolder();
// Expands short (8.3) names. A failure leaves `longPath` alone, and its reason in the thread's last error.
bool ZyvTryGetLongPathName(const CZyvString& path, CZyvString& longPath);
// The same, but gives the path itself when the system cannot.
void ZyvGetLongPathName(const CZyvString& path, CZyvString& longPath);

// In long names and without a trailing backslash.
bool ZyvGetTempFolder(CZyvString& folder, int& kind, CZyvString& error);
// Creates an empty file with a new name in the temporary folder. `prefix` may be null.
bool ZyvGetTempFileName(const wchar_t* prefix, CZyvString& fileName, int& kind, CZyvString& error);
