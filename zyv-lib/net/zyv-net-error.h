// How the network client fails: an operation gives false, and fills a code and a text.
#pragma once

#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

// Local file errors bring the numbers of ZyvFailureKind, and a server may name any number in "x-zyv-err".
enum ZyvNetError : int {
    kZyvNetOk = 0,
    kZyvNetProxyAuth = 1,   // the proxy did not accept our authentication
    kZyvNetServerAuth = 2,  // the server's authentication, or a certificate
    kZyvNetConnection = 3,  // connecting or transferring
    kZyvNetClosedEarly = 4, // closed before the first byte of an answer
    kZyvNetBadInput = 5,    // or a local limit
    kZyvNetProtocol = 7,    // or a failure that the server reports
    kZyvNetNoResources = 8, // the server or the system is out of storage or sockets
    kZyvNetNoTlsMemory = 9, // while setting up TLS
    kZyvNetStopped = 10,    // by the user, or after waiting too long
};

// For `return ZyvNetFail(...)`. The text may be built from the error that it replaces.
inline bool ZyvNetFail(int& code, CZyvString& error, int newCode, const CZyvString& text) {
    code = newCode;
    error = text;
    return false;
}

// The same with a formatted text.
template <typename First, typename... Rest>
bool ZyvNetFail(int& code, CZyvString& error, int newCode, const wchar_t* format, First first, Rest... rest) {
    return ZyvNetFail(code, error, newCode, ZyvFormatted(format, first, rest...));
}

inline bool ZyvNetFailNoMemory(int& code, CZyvString& error, int64_t byteCount) {
    return ZyvNetFail(code, error, kZyvNetBadInput, L"not enough memory for %lld bytes", byteCount);
}
