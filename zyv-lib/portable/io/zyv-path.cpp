/*
 * Takes paths apart and joins them as plain text, and asks the system for the paths of modules and
 * of the temporary folder. The text functions look only at characters and never at the disk. The
 * system queries go through `QueryPath`, which enlarges its buffer until the answer fits, so those
 * paths may exceed `MAX_PATH`; only `ZyvGetTempFileName` works with a fixed buffer.
 */
#include "zyv-lib/portable/io/zyv-path.h"

#include "zyv-lib/portable/io/zyv-file-failure.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <algorithm>

namespace {

constexpr ZyvAssertSite kSlashInPath{"zyv-file", 173};

constexpr wchar_t kLongPrefix[] = LR"(\\?\)";
constexpr wchar_t kLongUncPrefix[] = LR"(\\?\UNC)";
constexpr wchar_t kDefaultTempPrefix[] = L"mwtm";

// Calls `query(buffer, room)`, a system function that gives a path's length, 0 for a failure and at least
// `room` for a path that does not fit, until the path fits.
template <typename Query>
bool QueryPath(CZyvString& path, Query query) {
    // The answer is built in a local string, so `path` keeps its value on failure and may also be
    // the text that `query` reads from.
    CZyvString result;
    for (DWORD room = MAX_PATH;;) {
        wchar_t* buffer = result.GetBuffer(static_cast<int>(room));
        const DWORD length = buffer ? query(buffer, room) : 0;
        if (length == 0)
            return false;
        if (length < room) {
            result.ReleaseBuffer(static_cast<int>(length));
            path = result;
            return true;
        }
        // Some functions return the size they need, others just `room` when they cut the path
        // short. From 260, an answer of 700 leads to 701, and an answer of 260 to 520.
        room = std::max(length + 1, room * 2);
    }
}

void RemoveTrailing(CZyvString& path, wchar_t character) {
    if (path.View().ends_with(character))
        path.Truncate(path.GetLength() - 1);
}

CZyvString CutAtLast(const CZyvString& text, wchar_t character) {
    const int index = text.ReverseFind(character);
    return index < 0 ? text : text.Left(index);
}

bool IsSlash(wchar_t unit) {
    return unit == L'\\' || unit == L'/';
}

bool IsDriveLetter(wchar_t unit) {
    return (unit >= L'A' && unit <= L'Z') || (unit >= L'a' && unit <= L'z');
}

} // namespace

bool ZyvIsAbsolutePath(const wchar_t* path) {
    if (!path)
        return false;
    // The second character is read only when the first one matched, so an empty text is never read
    // past its terminator.
    return (path[0] == L'\\' && path[1] == L'\\') || (IsDriveLetter(path[0]) && path[1] == L':');
}

bool ZyvIsUncPath(const wchar_t* path) {
    return path && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\' && path[2] != L'=';
}

bool ZyvIsLocalFilePath(const wchar_t* text) {
    if (!text || !text[0])
        return false;
    return (IsSlash(text[0]) && IsSlash(text[1])) || (text[1] == L':' && IsSlash(text[2]));
}

bool ZyvToLongPath(const CZyvString& path, CZyvString& longPath, int& kind, CZyvString& error) {
    // The order of the tests matters: a path with the long prefix also passes `ZyvIsUncPath`, and
    // a UNC path also passes `ZyvIsAbsolutePath`. Slashes are not converted here.
    if (ZyvStartsWith(path, kLongPrefix)) {
        longPath = path;
    } else if (ZyvIsUncPath(path)) {
        // Drops one of the two leading backslashes: `\\server\share` becomes
        // `\\?\UNC\server\share`.
        longPath = kLongUncPrefix + path.Mid(1);
    } else if (ZyvIsAbsolutePath(path)) {
        longPath = kLongPrefix + path;
    } else {
        kind = kZyvFailureOther;
        error = L"not absolute file path: " + path;
        return false;
    }
    return true;
}

void ZyvSlashesToBackslashes(CZyvString& path, bool bAssert) {
    // The slashes are replaced in either case; `bAssert` only adds the report.
    if (path.Replace(L'/', L'\\') > 0 && bAssert)
        ZyvAssert(kSlashInPath);
}

CZyvString ZyvJoinPath(const CZyvString& folder, const CZyvString& name) {
    CZyvString path = folder;
    // Only one side may supply the separator: `C:\a\` and `\b\` give `C:\a\b`. With an empty
    // folder, the name `b` stays `b`.
    if (name.View().starts_with(L'\\'))
        ZyvRemoveTrailingBackslash(path);
    else
        ZyvAddTrailingBackslash(path);
    path += name;
    ZyvRemoveTrailingBackslash(path);
    return path;
}

void ZyvAddTrailingBackslash(CZyvString& path) {
    if (!path.IsEmpty() && !path.View().ends_with(L'\\'))
        path += L'\\';
}

void ZyvRemoveTrailingBackslash(CZyvString& path) {
    RemoveTrailing(path, L'\\');
}

void ZyvRemoveTrailingSlash(CZyvString& path) {
    RemoveTrailing(path, path.View().ends_with(L'/') ? L'/' : L'\\');
}

CZyvString ZyvGetParentFolder(const CZyvString& path) {
    // `ReverseFind` gives -1 when there is no backslash, which becomes a length of 0. For `C:\a\b`
    // the index is 4 and the result `C:\a`.
    return path.Left(std::max(path.ReverseFind(L'\\'), 0));
}

CZyvString ZyvGetFileName(const CZyvString& path) {
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

CZyvString ZyvStripExtension(const CZyvString& name) {
    // Expects a bare name, since the search does not stop at a backslash: `a.tar.gz` gives
    // `a.tar`, but a dot in a folder name would count as well.
    return CutAtLast(name, L'.');
}

bool ZyvFileExists(const wchar_t* path) {
    // A path whose attributes cannot be read for whatever reason counts as missing.
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ZyvPathExists(const wchar_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

CZyvString ZyvGetModuleFilePath(HMODULE module) {
    CZyvString path;
    QueryPath(path, [&](wchar_t* buffer, DWORD room) { return GetModuleFileNameW(module, buffer, room); });
    return path;
}

CZyvString ZyvGetExePath() {
    return ZyvGetModuleFilePath(nullptr);
}

CZyvString ZyvGetExeFolder() {
    return CutAtLast(ZyvGetExePath(), L'\\');
}

bool ZyvTryGetLongPathName(const CZyvString& path, CZyvString& longPath) {
    return QueryPath(longPath,
                     [&](wchar_t* buffer, DWORD room) { return GetLongPathNameW(path, buffer, room); });
}

void ZyvGetLongPathName(const CZyvString& path, CZyvString& longPath) {
    if (!ZyvTryGetLongPathName(path, longPath))
        longPath = path;
}

bool ZyvGetTempFolder(CZyvString& folder, int& kind, CZyvString& error) {
    if (!QueryPath(folder, [](wchar_t* buffer, DWORD room) { return GetTempPathW(room, buffer); }))
        return ZyvFailWithLastError({L"cannot get temp folder: "}, kind, error);
    // Passing the same string twice works because `QueryPath` assigns its result only after the
    // query is done.
    ZyvGetLongPathName(folder, folder);
    ZyvRemoveTrailingSlash(folder);
    return true;
}

bool ZyvGetTempFileName(const wchar_t* prefix, CZyvString& fileName, int& kind, CZyvString& error) {
    CZyvString folder;
    if (!ZyvGetTempFolder(folder, kind, error))
        return false;
    // The system refuses a folder whose files would not fit.
    wchar_t name[MAX_PATH];
    // With 0 as the number the system picks an unused name and creates the file, which the caller
    // then has to delete. It uses at most three characters of the prefix.
    if (!GetTempFileNameW(folder, prefix ? prefix : kDefaultTempPrefix, 0, name))
        return ZyvFailWithLastError({L"cannot get temp file name: "}, kind, error);
    fileName = name;
    return true;
}
