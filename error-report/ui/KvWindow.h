// What the product's dialogs have in common.
#pragma once

#include "error-report/ui/KvDialogTemplate.h"

#include <windows.h>

// The header of a framed pop-up dialog in the shell's font.
KvDialogHeader KvMakeDialogHeader(const wchar_t* title, short width, short height, bool bVisible);

// Adds the hidden child by which the product knows a dialog for its own. A bad window, a second marker and a
// failure to create it are fatal assertions.
void KvAddDialogMarker(HWND dialog);

// Centres the dialog, and puts it next to its parent in the z-order, or topmost when it has none.
void KvPlaceDialog(HWND dialog);
