#include "zyv-lib/net/http/zyv-wininet.h"

#include "zyv-lib/net/transport/zyv-received-text.h"
#include "zyv-lib/net/transport/zyv-socket-error.h"
#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/portable/io/zyv-file.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr ZyvAssertSite kHandleAlreadyHeld{"zyv-http", 706};
constexpr ZyvAssertSite kHandleStillHeld{"zyv-http", 725};

constexpr DWORD kFirstQuerySize = 4096;
constexpr DWORD kBlockSize = 0x8000;
constexpr int kMaxBlocksInMemory = 65536;

constexpr DWORD kAuthenticationErrors[] = {
    ERROR_INTERNET_INCORRECT_USER_NAME,   ERROR_INTERNET_INCORRECT_PASSWORD,
    ERROR_INTERNET_LOGIN_FAILURE,         ERROR_INTERNET_SEC_CERT_DATE_INVALID,
    ERROR_INTERNET_SEC_CERT_CN_INVALID,   ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED,
    ERROR_INTERNET_CLIENT_AUTH_NOT_SETUP,
};

CZyvString ErrorText(DWORD errorNumber) {
    return ZyvGetModuleErrorText(static_cast<int>(errorNumber), L"wininet.dll");
}

// For calls that fill a buffer, or tell the size that they need; `unit` is that size's for one character.
// Gives the error of the first call when no call succeeded, else 0.
template <typename Query>
DWORD QueryText(CZyvString& text, DWORD unit, Query query, DWORD firstSize = kFirstQuerySize) {
    text.Empty();
    DWORD firstError = ERROR_SUCCESS;
    DWORD size = firstSize;
    for (int call = 0; call < 2; ++call) {
        std::vector<wchar_t> buffer(size / unit + 1);
        if (query(buffer.data(), size)) {
            text = buffer.data();
            return ERROR_SUCCESS;
        }
        if (call == 0)
            firstError = GetLastError();
        if (firstError != ERROR_INSUFFICIENT_BUFFER)
            break;
        size += 2;
    }
    return firstError;
}

CZyvString GetExtendedErrorText(DWORD& errorNumber) {
    CZyvString text;
    const DWORD failure = QueryText(text, 1, [](wchar_t* buffer, DWORD& size) {
        DWORD detail;
        return InternetGetLastResponseInfoW(&detail, buffer, &size);
    });
    if (failure != ERROR_SUCCESS)
        errorNumber = failure;
    return text.Trim().IsEmpty() ? ErrorText(errorNumber).Trim() : text;
}

class CBlockReader {
public:
    explicit CBlockReader(HINTERNET request) : m_request(request), m_buffer(kBlockSize) {}

    // An empty block is the end.
    bool Read(std::string_view& block, int& code, CZyvString& error) {
        DWORD count = 0;
        if (!InternetReadFile(m_request, m_buffer.data(), kBlockSize, &count))
            return ZyvWinInetErrorText(code, error);
        block = {m_buffer.data(), count};
        return true;
    }

private:
    const HINTERNET m_request;
    std::vector<char> m_buffer;
};

} // namespace

void CZyvWinInetHandle::Attach(HINTERNET handle) {
    if (handle == Get())
        return;
    if (!ZyvVerify(!IsValid(), kHandleAlreadyHeld)) {
        Close();
        ZyvVerify(!IsValid(), kHandleStillHeld);
    }
    Reset(handle);
}

bool ZyvWinInetErrorText(int& code, CZyvString& error) {
    DWORD errorNumber = GetLastError();
    if (errorNumber == ERROR_INTERNET_SEC_CERT_REV_FAILED)
        return ZyvNetFail(code, error, kZyvNetServerAuth,
                          L"Security Certificate Revocation List Check Failed");
    error = errorNumber == ERROR_INTERNET_EXTENDED_ERROR ? GetExtendedErrorText(errorNumber)
                                                         : ErrorText(errorNumber);
    code = std::ranges::count(kAuthenticationErrors, errorNumber) ? kZyvNetServerAuth : kZyvNetConnection;
    return false;
}

CZyvString ZyvWinInetLastErrorText() {
    return ErrorText(GetLastError());
}

bool HdrQueryString(HINTERNET request, DWORD infoLevel, CZyvString& text, CZyvString& error, DWORD length) {
    if (!request)
        return ZyvFail(error, L"HdrQueryString: no handle");
    const DWORD failure = QueryText(
        text, sizeof(wchar_t),
        [&](wchar_t* buffer, DWORD& size) {
            return HttpQueryInfoW(request, infoLevel, buffer, &size, nullptr);
        },
        std::max(kFirstQuerySize, (length + 1) * DWORD{sizeof(wchar_t)}));
    if (failure != ERROR_SUCCESS)
        error = ErrorText(failure);
    return failure == ERROR_SUCCESS;
}

bool ZyvHttpQueryNumber(HINTERNET request, DWORD infoLevel, DWORD& number, CZyvString& error) {
    DWORD size = sizeof number;
    if (request && HttpQueryInfoW(request, infoLevel | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr))
        return true;
    return ZyvFail(error, request ? L"cannot get server response" : L"handle not defined");
}

bool ZyvHttpQueryLength(HINTERNET request, DWORD infoLevel, DWORD& length) {
    DWORD size = 0;
    if (!request || HttpQueryInfoW(request, infoLevel, nullptr, &size, nullptr) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < sizeof(wchar_t))
        return false;
    length = size / sizeof(wchar_t) - 1; // without the terminator
    return true;
}

bool ZyvWinInetReadAll(HINTERNET request, CZyvStringA& body, int& code, CZyvString& error) {
    body.Empty();
    CBlockReader reader(request);
    for (int count = 0; count < kMaxBlocksInMemory; ++count) {
        std::string_view block;
        if (!reader.Read(block, code, error) || !ZyvAppendReceived(body, block, code, error))
            return false;
        if (block.empty())
            return true;
    }
    return ZyvNetFail(code, error, kZyvNetBadInput, L"Response contains > 65K blocks");
}

bool ZyvWinInetReadToFile(HINTERNET request, const CZyvString& path, int64_t& length, int& code,
                          CZyvString& error) {
    CZyvFileHandle file;
    if (!ZyvOpenFileForWrite(path, file, false, code, error))
        return false;
    CBlockReader reader(request);
    for (length = 0;;) {
        std::string_view block;
        if (!reader.Read(block, code, error))
            return ZyvFailIn(L"Cannot download remote file: ", error);
        if (block.empty())
            return file.CloseChecked(code, error);
        if (!file.Write(block.data(), block.size(), code, error))
            return false;
        length += block.size();
    }
}
