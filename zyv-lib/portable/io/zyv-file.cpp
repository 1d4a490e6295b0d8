#include "zyv-lib/portable/io/zyv-file.h"

#include "zyv-lib/portable/io/zyv-file-failure.h"

#include <climits>
#include <vector>

namespace {

constexpr DWORD kCopyBlockSize = 32768;

constexpr wchar_t kCannotCreate[] = L"Cannot create local file ";
constexpr wchar_t kCannotOpenSource[] = L"cannot open file to read: ";
constexpr wchar_t kCannotReadSource[] = L"cannot read file: ";

bool ToSystemPath(CZyvString path, bool bAssertOnSlash, CZyvString& systemPath, int& kind,
                  CZyvString& error) {
    ZyvSlashesToBackslashes(path, bAssertOnSlash);
    return ZyvToLongPath(path, systemPath, kind, error);
}

bool MovePosition(HANDLE file, int64_t distance, DWORD origin) {
    return SetFilePointerEx(file, LARGE_INTEGER{.QuadPart = distance}, nullptr, origin);
}

// Gives false and leaves `bytes` as it was when they cannot be read.
bool ReadString(CZyvFileHandle& file, int64_t maxBytes, CZyvStringA& bytes, int& kind, CZyvString& error) {
    CZyvStringA result;
    char* buffer = maxBytes <= INT_MAX ? result.GetBuffer(static_cast<int>(maxBytes)) : nullptr;
    if (!buffer) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ZyvFailWithLastError({L"reading file ", file.GetPath(), L": "}, kind, error);
    }
    DWORD bytesRead = 0;
    if (maxBytes > 0 && !file.Read(buffer, static_cast<DWORD>(maxBytes), bytesRead, kind, error))
        return false;
    result.ReleaseBuffer(static_cast<int>(bytesRead));
    bytes = result;
    return true;
}

} // namespace

void CZyvFileHandle::Attach(HANDLE handle, const CZyvString& path) {
    m_handle.Reset(handle);
    m_path = path;
}

bool CZyvFileHandle::CloseChecked(int& kind, CZyvString& error) {
    return !IsOpen() || m_handle.Close() || ZyvFailWithLastError({L"Cannot close file: "}, kind, error);
}

void CZyvFileHandle::Close() {
    m_handle.Reset();
}

bool CZyvFileHandle::Read(void* buffer, DWORD count, DWORD& bytesRead, int& kind, CZyvString& error) {
    bytesRead = 0;
    return ReadFile(m_handle.Get(), buffer, count, &bytesRead, nullptr) ||
           ZyvFailWithLastError({L"reading file ", m_path, L": "}, kind, error);
}

bool CZyvFileHandle::Write(const void* buffer, DWORD count, int& kind, CZyvString& error) {
    DWORD written = 0;
    if (!WriteFile(m_handle.Get(), buffer, count, &written, nullptr))
        return ZyvFailWithLastError({kCannotCreate, m_path, L": "}, kind, error);
    if (written != count) {
        kind = kZyvFailureOther;
        error.Format(L"written less than requested for file %s: %d != %d", m_path.GetString(), count,
                     written);
        return false;
    }
    return true;
}

bool CZyvFileHandle::WriteString(const CZyvStringA& bytes, int& kind, CZyvString& error) {
    return Write(bytes.GetString(), bytes.GetLength(), kind, error);
}

bool CZyvFileHandle::SetPosition(int64_t position, int& kind, CZyvString& error) {
    return MovePosition(m_handle.Get(), position, FILE_BEGIN) ||
           ZyvFailWithLastError({L"Cannot set position of ", m_path, L": "}, kind, error);
}

bool CZyvFileHandle::GetSize(int64_t& size, int& kind, CZyvString& error) const {
    LARGE_INTEGER result;
    if (!GetFileSizeEx(m_handle.Get(), &result))
        return ZyvFailWithLastError({L"Cannot get size of ", m_path, L": "}, kind, error);
    size = result.QuadPart;
    return true;
}

bool ZyvOpenFileForReadShared(const CZyvString& path, DWORD shareMode, CZyvFileHandle& file, int& kind,
                              CZyvString& error) {
    file.Close();
    CZyvString systemPath;
    if (!ToSystemPath(path, false, systemPath, kind, error))
        return false;
    CZyvHandle handle(CreateFileW(systemPath, GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return ZyvFailWithLastError({L"cannot open file '", path, L"' for read: "}, kind, error);
    file.Attach(handle.Detach(), path);
    return true;
}

bool ZyvOpenFileForRead(const CZyvString& path, CZyvFileHandle& file, int& kind, CZyvString& error) {
    return ZyvOpenFileForReadShared(path, FILE_SHARE_READ, file, kind, error);
}

bool ZyvOpenFileForWriteShared(const CZyvString& path, CZyvFileHandle& file, bool bAppend, DWORD shareMode,
                               int& kind, CZyvString& error) {
    file.Close();
    CZyvString systemPath;
    if (!ToSystemPath(path, false, systemPath, kind, error))
        return false;
    CZyvHandle handle(CreateFileW(systemPath, GENERIC_WRITE, shareMode, nullptr,
                                  bAppend ? OPEN_ALWAYS : CREATE_ALWAYS,
                                  FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return ZyvFailWithLastError({kCannotCreate, path, L": "}, kind, error);
    if (bAppend && !MovePosition(handle.Get(), 0, FILE_END))
        return ZyvFailWithLastError({L"Cannot seek local file ", path, L": "}, kind, error);
    file.Attach(handle.Detach(), path);
    return true;
}

bool ZyvOpenFileForWrite(const CZyvString& path, CZyvFileHandle& file, bool bAppend, int& kind,
                         CZyvString& error) {
    return ZyvOpenFileForWriteShared(path, file, bAppend, 0, kind, error);
}

bool ZyvDeleteFile(const CZyvString& path, int& kind, CZyvString& error) {
    CZyvString systemPath;
    if (!ToSystemPath(path, true, systemPath, kind, error))
        return false;
    if (DeleteFileW(systemPath))
        return true;
    if (GetLastError() != ERROR_ACCESS_DENIED)
        return ZyvFailWithLastError({}, kind, error);
    if (!SetFileAttributesW(systemPath, FILE_ATTRIBUTE_NORMAL))
        return ZyvFailWithLastError({L"Cannot delete file (set attrs): "}, kind, error);
    return DeleteFileW(systemPath) || ZyvFailWithLastError({L"Cannot delete file (2nd try): "}, kind, error);
}

void ZyvDeleteFileQuiet(const CZyvString& path) {
    int kind = 0;
    CZyvString error;
    ZyvDeleteFile(path, kind, error);
}

bool ZyvCopyFile(CZyvFileHandle& destination, const CZyvString& sourcePath, int& kind, CZyvString& error) {
    CZyvFileHandle source;
    if (!ZyvOpenFileForRead(sourcePath, source, kind, error))
        return ZyvFailIn(kCannotOpenSource, error);
    std::vector<char> block(kCopyBlockSize);
    for (;;) {
        DWORD count = 0;
        if (!source.Read(block.data(), kCopyBlockSize, count, kind, error))
            return ZyvFailIn(kCannotReadSource, error);
        if (count == 0)
            return true;
        if (!destination.Write(block.data(), count, kind, error))
            return ZyvFailIn(L"cannot write file: ", error);
    }
}

bool ZyvReadFileText(const CZyvString& path, int maxBytes, CZyvStringA& text, int& kind, CZyvString& error) {
    CZyvFileHandle file;
    if (!ZyvOpenFileForRead(path, file, kind, error))
        return ZyvFailIn(kCannotOpenSource, error);
    return ReadString(file, maxBytes, text, kind, error) || ZyvFailIn(kCannotReadSource, error);
}

bool ZyvReadWholeFile(const CZyvString& path, CZyvStringA& bytes, int& kind, CZyvString& error) {
    CZyvFileHandle file;
    int64_t size = 0;
    return ZyvOpenFileForRead(path, file, kind, error) && file.GetSize(size, kind, error) &&
           ReadString(file, size, bytes, kind, error);
}

bool ZyvWriteFileText(const CZyvString& path, const CZyvStringA& text, int& kind, CZyvString& error) {
    CZyvFileHandle file;
    return ZyvOpenFileForWrite(path, file, false, kind, error) && file.WriteString(text, kind, error) &&
           file.CloseChecked(kind, error);
}
