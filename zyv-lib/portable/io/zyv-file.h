#pragma once

#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <cstdint>

// Unbuffered files; for the buffered stream `CZyvFile` see zyv-file-stream.h.
// Paths must be absolute and may be of any length. An operation that fails gives false and fills `error`
// and `kind`, the failure kind of `ZyvGetErrorTextAndKind`.

// Owns an open file and remembers its path for error texts. For one thread at a time.
class CZyvFileHandle {
public:
    bool IsOpen() const { return m_handle.IsValid(); }
    HANDLE GetHandle() const { return IsOpen() ? m_handle.Get() : INVALID_HANDLE_VALUE; }
    // As it was given to the open function.
    const CZyvString& GetPath() const { return m_path; }
    // Closes the file held before and takes ownership of `handle`.
    void Attach(HANDLE handle, const CZyvString& path);

    // The object is closed afterwards, whatever the result.
    bool CloseChecked(int& kind, CZyvString& error);
    void Close();

    // True with no bytes read is the end of the file.
    bool Read(void* buffer, DWORD count, DWORD& bytesRead, int& kind, CZyvString& error);
    bool Write(const void* buffer, DWORD count, int& kind, CZyvString& error);
    bool WriteString(const CZyvStringA& bytes, int& kind, CZyvString& error);
    bool SetPosition(int64_t position, int& kind, CZyvString& error);
    bool Rewind(int& kind, CZyvString& error) { return SetPosition(0, kind, error); }
    bool GetSize(int64_t& size, int& kind, CZyvString& error) const;

private:
    CZyvHandle m_handle;
    CZyvString m_path;
};

// These first close what `file` holds, and leave it closed when they fail. Slashes count as backslashes.
bool ZyvOpenFileForReadShared(const CZyvString& path, DWORD shareMode, CZyvFileHandle& file, int& kind,
                              CZyvString& error);
// Admits other readers.
bool ZyvOpenFileForRead(const CZyvString& path, CZyvFileHandle& file, int& kind, CZyvString& error);
// Creates the file when it is missing; empties it unless `bAppend` is set.
bool ZyvOpenFileForWriteShared(const CZyvString& path, CZyvFileHandle& file, bool bAppend, DWORD shareMode,
                               int& kind, CZyvString& error);
// Shares nothing.
bool ZyvOpenFileForWrite(const CZyvString& path, CZyvFileHandle& file, bool bAppend, int& kind,
                         CZyvString& error);

// Deletes read-only files too. A forward slash in the path is a programming error.
bool ZyvDeleteFile(const CZyvString& path, int& kind, CZyvString& error);
void ZyvDeleteFileQuiet(const CZyvString& path);

// Writes the bytes of the source file to the open destination.
bool ZyvCopyFile(CZyvFileHandle& destination, const CZyvString& sourcePath, int& kind, CZyvString& error);
// The first `maxBytes` bytes of a file.
bool ZyvReadFileText(const CZyvString& path, int maxBytes, CZyvStringA& text, int& kind, CZyvString& error);
// All bytes of a file. The error texts are those of opening and reading, with no prefix.
bool ZyvReadWholeFile(const CZyvString& path, CZyvStringA& bytes, int& kind, CZyvString& error);
// Creates or replaces the file.
bool ZyvWriteFileText(const CZyvString& path, const CZyvStringA& text, int& kind, CZyvString& error);
