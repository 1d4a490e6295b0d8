#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Escaping for JSON strings; whole trees are written by `CZyvJsonValue::Write`.

// The text as it may stand between double quotes, in ASCII and without "<" and ">".
CZyvString ZyvJsonEscapeString(const CZyvString& text);
// Also tells whether it needs the quotes: it does unless it is empty or a plain identifier.
CZyvString ZyvJsonEscapeText(const CZyvString& text, bool& bNeedsQuotes);
