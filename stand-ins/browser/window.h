#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

namespace standin {

using CWindow = CZyvHolder<HWND, DestroyWindow>;

// A real window of the given class, which is registered on first use and has no behaviour of its own.
// `parent` is the owner unless the style has WS_CHILD. Throws when the window cannot be made.
CWindow MakeWindow(const wchar_t* className, DWORD style, const RECT& place, HWND parent = nullptr);

} // namespace standin
