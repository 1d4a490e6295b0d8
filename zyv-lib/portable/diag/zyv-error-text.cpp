#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <windows.h>

namespace {

ZyvFailureKind FailureKindOf(int code) {
    switch (code) {
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NETWORK_UNREACHABLE: return kZyvFailureUnavailable;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_OWNER:
    case ERROR_PRIVILEGE_NOT_HELD: return kZyvFailureAccessRefused;
    case ERROR_DISK_FULL: return kZyvFailureNoSpace;
    default: return kZyvFailureOther;
    }
}

} // namespace

CZyvString ZyvGetErrorText(int code) {
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    wchar_t message[1024];
    const bool bKnown = FormatMessageW(kFlags, nullptr, code, 0, message, ARRAYSIZE(message), nullptr) != 0;

    CZyvString text(bKnown ? message : L"Error");
    text.AppendFormat(code >= 0 ? L"(error %d)" : L"(error 0x%0X)", code);
    return text;
}

CZyvString ZyvGetLastErrorText() {
    return ZyvGetErrorText(GetLastError());
}

CZyvString ZyvGetErrorTextAndKind(int code, int& kind) {
    kind = FailureKindOf(code);
    return ZyvGetErrorText(code);
}
