// WinSock's and WinINet's error numbers as text.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Gives false, with a text such as "[connecting host:80]: Connection refused" and the fitting ZyvNetError.
bool ZyvSocketErrorText(int socketError, const char* what, const CZyvString& peerText, int& code,
                        CZyvString& error);

// The message of the system, or of the named module if that is loaded, and then "(error 12029)".
// The name may be null.
CZyvString ZyvGetModuleErrorText(int errorNumber, const wchar_t* moduleName);
