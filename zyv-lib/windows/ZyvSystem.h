// Small questions to the system.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>

bool ZyvIsVistaOrLater();

// Every output is optional, and 0 on failure. Internet Explorer's version comes from the registry, or from
// shdocvw.dll when the registry's text is not four numbers.
bool ZyvGetIeVersion(int* major, int* minor, int* build);
bool ZyvGetShdocvwVersion(int* major, int* minor, int* build);

// As in "ENU"; empty for an unknown locale.
CZyvString ZyvGetLangAbbrev(LCID locale);
