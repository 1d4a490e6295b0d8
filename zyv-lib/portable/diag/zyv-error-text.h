// Win32 errors and HRESULTs as text. Safe from any thread.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// The network client uses these numbers among its own error codes.
enum ZyvFailureKind : int {
    kZyvFailureUnavailable = 3, // a device or the network
    kZyvFailureOther = 5,
    kZyvFailureAccessRefused = 6,
    kZyvFailureNoSpace = 8,
};

// The system's message on one line (or "Error"), then "(error 5)" or "(error 0x80004005)".
CZyvString ZyvGetErrorText(int code);
CZyvString ZyvGetLastErrorText();

// The same text; kind receives a ZyvFailureKind.
CZyvString ZyvGetErrorTextAndKind(int code, int& kind);

// For `return ZyvFail(...)`. The text may be built from the error that it replaces.
inline bool ZyvFail(CZyvString& error, const CZyvString& text) {
    error = text;
    return false;
}

// Names the step that failed before its text. Always false.
inline bool ZyvFailIn(const wchar_t* step, CZyvString& error) {
    return ZyvFail(error, step + error);
}
