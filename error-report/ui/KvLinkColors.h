#pragma once

#include <windows.h>

// Reads "r,g,b", each a decimal number of which the low 8 bits count; CLR_INVALID for anything else.
// The commas in the text are overwritten.
COLORREF KvParseRgbColor(wchar_t* text);

// Replaces each colour that the user has chosen in Internet Explorer's settings.
void KvReadLinkColors(COLORREF& link, COLORREF& visited);
