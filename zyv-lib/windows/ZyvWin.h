#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

// Finding windows. Class names are compared with regard to case.

// Empty on failure.
CZyvString ZyvGetWindowClassName(HWND window);
bool ZyvWindowClassIs(HWND window, const wchar_t* className);

// The last window that GetParent leads to, which includes the owners of pop-up windows.
HWND ZyvGetRootWindow(HWND window);

// The nearest window, from this one upwards, that is not a child window.
HWND ZyvGetTopLevelWindow(HWND window);

// Searches the children of `parent` (null: the top-level windows), from the first when `start` is null.
// Without `bPrefix`: the first visible window after `start` that FindWindowEx finds for the class.
// With `bPrefix`: the first window, visible or not, from `start` itself on, whose class name begins so.
HWND ZyvFindChildWindow(const wchar_t* className, bool bPrefix, HWND parent, HWND start);

// Synthesised mouse input. It goes to whatever window lies under the point at that moment.

// From pixels on the primary screen to the range 0..65535 that the functions below take.
void ZyvScreenToMouseCoords(const POINT& screen, POINT& mouse);

UINT ZyvSendInput(UINT count, INPUT* inputs, int inputSize);
bool ZyvMouseMoveTo(int x, int y);

// Presses and releases the user's primary button.
bool ZyvMouseClick(int x, int y);

// Moves, then clicks.
bool ZyvClickAt(int x, int y);
