#include "zyv-lib/portable/io/zyv-file-stream.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/windows/ZyvSecurity.h"

#include <cerrno>
#include <cstdlib>
#include <io.h>

namespace {

constexpr ZyvAssertSite kNotOpen{"zyv-file", 4752};
constexpr ZyvAssertSite kAlreadyOpen{"zyv-file", 4766};

constexpr DWORD kWriteAccessMask = GENERIC_WRITE | FILE_GENERIC_WRITE;

int ErrnoOf(DWORD windowsError) {
    switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_READ_ONLY: return EACCES;
    case ERROR_INVALID_HANDLE: return EINVAL;
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
    }
}

// The low label, which lets sandboxed processes write to the file.
void ZyvSetFileIntegrityLabel(const wchar_t* path) {
    CZyvSid user;
    user.Init();
    user.SetFileLabel(path, true);
}

} // namespace

CZyvFile::~CZyvFile() {
    CZyvString ignored;
    Close(ignored);
}

bool CZyvFile::Open(const CZyvString& path, DWORD access, DWORD shareMode, DWORD disposition,
                    DWORD attributes, const wchar_t* mode, int descriptorFlags, CZyvString& error) {
    ClearErrors();
    if (!ZyvVerify(!m_stream, kAlreadyOpen))
        return ZyvFail(error, L"Opening file on description that is already open");
    m_path = path;
    m_eof = false;
    m_direction = Direction::Reading;
    m_writeAccess = false;

    CZyvHandle handle(CreateFileW(path, access, shareMode, nullptr, disposition, attributes, nullptr));
    if (!handle) {
        CaptureWindowsError();
        return Fail(L"open", error);
    }
    // The handle passes to the descriptor, and the descriptor to the stream.
    CZyvHolder<int, _close, -1> descriptor(
        _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), descriptorFlags));
    if (!descriptor)
        return FailInRuntime(L"open", error);
    const HANDLE rawHandle = handle.Detach();
    m_stream = _wfdopen(descriptor.Get(), mode);
    if (!m_stream)
        return FailInRuntime(L"open", error);
    descriptor.Detach();

    m_handle = rawHandle;
    m_writeAccess = (access & kWriteAccessMask) != 0;
    return true;
}

bool CZyvFile::OpenForRead(const CZyvString& path, CZyvString& error) {
    return Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, L"rb", 0, error);
}

CZyvString CZyvFile::GetErrorText() const {
    if (m_errno == 0 || m_windowsError != 0)
        return ZyvGetErrorText(static_cast<int>(m_windowsError));
    return CZyvString(strerror(m_errno));
}

bool CZyvFile::Read(void* buffer, uint32_t count, uint32_t& bytesRead, CZyvString& error) {
    bytesRead = 0;
    if (!BeginReading(error))
        return false;
    if (count == 0)
        return true;
    if (!Turn(Direction::Reading))
        return FailInRuntime(L"read", error);
    bytesRead = fread(buffer, 1, count, m_stream);
    if (bytesRead < count && ferror(m_stream))
        return FailInRuntime(L"read", error);
    m_eof = bytesRead < count || feof(m_stream);
    return true;
}

bool CZyvFile::Write(const void* buffer, uint32_t count, CZyvString& error) {
    if (!BeginOperation(error))
        return false;
    if (count == 0)
        return true;
    return (Turn(Direction::Writing) && fwrite(buffer, 1, count, m_stream) == count) ||
           FailInRuntime(L"write", error);
}

bool CZyvFile::Seek(int32_t offset, ZyvSeekOrigin origin, CZyvString& error) {
    if (!BeginReading(error))
        return false;
    return _fseeki64(m_stream, offset, static_cast<int>(origin)) == 0 || FailInRuntime(L"read", error);
}

int64_t CZyvFile::GetSize() {
    if (!BeginOperation())
        return -1;
    // The system knows nothing of bytes that are still in the stream's buffer.
    if (m_direction == Direction::Writing && fflush(m_stream) != 0) {
        CaptureRuntimeError();
        return -1;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_handle, &size)) {
        CaptureWindowsError();
        return -1;
    }
    return size.QuadPart;
}

int64_t CZyvFile::GetPosition() {
    if (!BeginOperation())
        return -1;
    const int64_t position = _ftelli64(m_stream);
    if (position < 0)
        CaptureRuntimeError();
    return position;
}

bool CZyvFile::Close(CZyvString& error) {
    ClearErrors();
    if (!m_stream)
        return true;
    m_handle = INVALID_HANDLE_VALUE;
    if (fclose(std::exchange(m_stream, nullptr)) != 0) {
        CaptureRuntimeError();
        error = GetErrorText();
        return false;
    }
    if (std::exchange(m_writeAccess, false) && m_labelLow)
        ZyvSetFileIntegrityLabel(m_path);
    return true;
}

void CZyvFile::ClearErrors() {
    m_errno = 0;
    m_windowsError = 0;
    // The runtime sets this only when a system call fails; an old value would pass for the reason.
    _doserrno = 0;
}

void CZyvFile::CaptureRuntimeError() {
    m_errno = errno;
    m_windowsError = _doserrno;
}

void CZyvFile::CaptureWindowsError() {
    m_windowsError = GetLastError();
    m_errno = ErrnoOf(m_windowsError);
}

bool CZyvFile::Fail(const wchar_t* action, CZyvString& error) const {
    error.Format(L"Can not %s file '%s'\nReason: %s", action, m_path.GetString(), GetErrorText().GetString());
    return false;
}

bool CZyvFile::FailInRuntime(const wchar_t* action, CZyvString& error) {
    CaptureRuntimeError();
    return Fail(action, error);
}

bool CZyvFile::BeginOperation() {
    ClearErrors();
    if (ZyvVerify(m_stream != nullptr, kNotOpen))
        return true;
    m_errno = EBADF;
    m_windowsError = ERROR_INVALID_HANDLE;
    return false;
}

bool CZyvFile::BeginOperation(CZyvString& error) {
    if (BeginOperation())
        return true;
    return ZyvFail(error, L"File is not open");
}

bool CZyvFile::BeginReading(CZyvString& error) {
    if (!BeginOperation(error))
        return false;
    if (m_eof)
        error = L"Premature end of file";
    return !m_eof;
}

// A stdio stream needs a seek between a read and a write.
bool CZyvFile::Turn(Direction direction) {
    if (m_direction != direction && _fseeki64(m_stream, 0, SEEK_CUR) != 0)
        return false;
    m_direction = direction;
    return true;
}
