// Thin helpers around WinINet's handles and calls.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <wininet.h>

#include <cstdint>

class CZyvWinInetHandle : public CZyvHolder<HINTERNET, InternetCloseHandle, nullptr, ZyvIsValidHandle> {
public:
    // The holder must be empty, or hold this very handle.
    void Attach(HINTERNET handle);
    void Close() { Reset(); }
    void CloseIfOpen() { Reset(); }
};

// For WinINet's optional arguments.
inline const wchar_t* ZyvNullIfEmpty(const CZyvString& text) {
    return text.IsEmpty() ? nullptr : text.GetString();
}

// Code and text for the thread's last error, right after a WinINet call has failed. Always false.
bool ZyvWinInetErrorText(int& code, CZyvString& error);
// The text alone, and with no regard to what the error means.
CZyvString ZyvWinInetLastErrorText();

// A header, or another fact about the answer. `infoLevel` is one of the HTTP_QUERY_ values.
// `length` is one that ZyvHttpQueryLength gave, which saves WinINet building a long text twice.
bool HdrQueryString(HINTERNET request, DWORD infoLevel, CZyvString& text, CZyvString& error,
                    DWORD length = 0);
bool ZyvHttpQueryNumber(HINTERNET request, DWORD infoLevel, DWORD& number, CZyvString& error);
// How many characters HdrQueryString would give, asked before it takes the memory. False when WinINet has no
// such text, or cannot tell.
bool ZyvHttpQueryLength(HINTERNET request, DWORD infoLevel, DWORD& length);

// The whole body, which must stay below kZyvMemoryBodyLimit.
bool ZyvWinInetReadAll(HINTERNET request, CZyvStringA& body, int& code, CZyvString& error);
// The whole body into a file, whose size `length` receives.
bool ZyvWinInetReadToFile(HINTERNET request, const CZyvString& path, int64_t& length, int& code,
                          CZyvString& error);
