#pragma once

#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <windows.h>

#include <initializer_list>

// For the file layer's own sources: reports the thread's last error as the given texts followed by the
// system's, and gives false. It takes plain texts so that no allocation can disturb that error first.
inline bool ZyvFailWithLastError(std::initializer_list<const wchar_t*> prefix, int& kind, CZyvString& error) {
    const CZyvString reason = ZyvGetErrorTextAndKind(static_cast<int>(GetLastError()), kind);
    CZyvString text;
    for (const wchar_t* piece : prefix)
        text += piece;
    error = text + reason;
    return false;
}
