#pragma once

#include "zyv-lib/portable/json/zyv-json-value.h"

// The lookups and the setter that take paths are members of `CZyvJsonValue`.

// The part after the last ".", else after the last ">", else the whole text: "left" of "rect.left" and of
// "rect->left".
CZyvString ZyvGetLastNamePart(const CZyvString& text);
