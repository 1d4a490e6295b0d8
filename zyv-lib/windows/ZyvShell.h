#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

// Starts a file or URL through the shell; `verb`, `parameters` and `owner` may be null. With `bWait` it waits
// for the process to end, and with `bPumpMessages` keeps the thread's windows alive meanwhile.
// True when the start succeeded. When there is no exit code to be had, as always without `bWait`, `exitCode`
// is -1 and `error` says why, although the result is true.
bool ZyvShellEx(const wchar_t* file, const wchar_t* verb, const wchar_t* parameters, bool bWait, HWND owner,
                int& exitCode, CZyvString& error, bool bPumpMessages);

// ZyvShellEx without parameters, owner or waiting.
bool ZyvShellOpen(const wchar_t* file, const wchar_t* verb, CZyvString& error);

// Dispatches the thread's queued messages. Gives 1 when the queue is empty, and 0 at a WM_QUIT, which stays
// queued for the thread's own message loop.
int ZyvPumpMessages();
