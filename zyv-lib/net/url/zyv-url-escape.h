// Percent-encoding and its reverse.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// False only for ASCII letters and digits, and for ! ' ( ) * - . / : _ ~
bool ZyvUrlCharNeedsEscape(int character);

// `length` receives what the whole result needs, without its terminator, also when it does not fit.
// The output then holds as much as fits, with no escape cut.
bool ZyvUrlEscapeA(const char* input, char* output, int& length, int size);
CZyvStringA ZyvUrlEscapeString(const CZyvStringA& text);
// Without bUtf8 the text is narrowed instead: characters above U+00FF become "?".
CZyvStringA ZyvUrlEscapeUtf8(const CZyvString& text, bool bUtf8);

// Escapes only what must not stand in a request line: spaces, control characters and bytes beyond ASCII.
// Escapes that are already there stay as they are.
CZyvStringA ZyvUrlEscapeForRequestLine(const CZyvStringA& text);

// These never fail: one hexadecimal digit serves as well as two, and a "%" without any is dropped.
CZyvStringA ZyvUrlUnescapeA(const CZyvStringA& text);
// Each escape becomes one character.
CZyvString ZyvUrlPercentDecode(const CZyvString& text);
// Empty when the decoded bytes are not UTF-8.
CZyvString ZyvUrlUnescapeUtf8(const CZyvStringA& text);
