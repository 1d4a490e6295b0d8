#pragma once

#include "zyv-lib/portable/io/zyv-stream.h"

#include <windows.h>

#include <cstdio>

// A disk file as a buffered byte stream. A read that reaches the end succeeds with what was left; after it,
// reads and seeks fail until the file is opened again.
class CZyvFile final : public CZyvStream {
public:
    CZyvFile() = default;
    ~CZyvFile() override;

    // The first five arguments go to `CreateFileW`, `mode` to `_wfdopen` and `descriptorFlags` to
    // `_open_osfhandle`.
    bool Open(const CZyvString& path, DWORD access, DWORD shareMode, DWORD disposition, DWORD attributes,
              const wchar_t* mode, int descriptorFlags, CZyvString& error);
    bool OpenForRead(const CZyvString& path, CZyvString& error);

    // Whether a file opened for writing gets the low integrity label when it is closed.
    void SetLowIntegrityLabel(bool bLabel) { m_labelLow = bLabel; }

    // Why the last operation failed.
    CZyvString GetErrorText() const;
    int GetErrno() const { return m_errno; }
    DWORD GetWindowsError() const { return m_windowsError; }

    bool Read(void* buffer, uint32_t count, uint32_t& bytesRead, CZyvString& error) override;
    bool Write(const void* buffer, uint32_t count, CZyvString& error) override;
    bool Seek(int32_t offset, ZyvSeekOrigin origin, CZyvString& error) override;
    int64_t GetSize() override;
    int64_t GetPosition() override;
    bool IsEof() const override { return m_eof; }
    bool Close(CZyvString& error) override;
    CZyvString GetName() const override { return m_path; }

private:
    enum class Direction : bool { Reading, Writing };

    void ClearErrors();
    void CaptureRuntimeError();
    void CaptureWindowsError();
    bool Fail(const wchar_t* action, CZyvString& error) const;
    bool FailInRuntime(const wchar_t* action, CZyvString& error);
    bool BeginOperation();
    bool BeginOperation(CZyvString& error);
    bool BeginReading(CZyvString& error);
    bool Turn(Direction direction);

    CZyvString m_path;
    FILE* m_stream = nullptr;
    bool m_labelLow = false;
    bool m_writeAccess = false;
    HANDLE m_handle = INVALID_HANDLE_VALUE; // owned by m_stream
    Direction m_direction = Direction::Reading;
    bool m_eof = false;
    int m_errno = 0;
    DWORD m_windowsError = 0;
};
