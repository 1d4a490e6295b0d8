// Free functions over the string class: encodings, numbers, searches and escaping.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstddef>
#include <cstdint>

// Format as an expression. A bad format gives an empty text.
template <typename T, typename... Arguments>
CZyvStringT<T> ZyvFormatted(const T* format, Arguments... arguments) {
    CZyvStringT<T> text;
    text.Format(format, arguments...);
    return text;
}

// Encodings. To and from UTF-8 a text ends at its first zero. A byte count of -1 means up to the zero.

// Unpaired surrogates become U+FFFD.
CZyvStringA ZyvStringToUtf8(const CZyvString& text);
CZyvStringA ZyvWcsToUtf8(const wchar_t* text);
// Empty when the system cannot convert.
CZyvStringA ZyvStringToCodePage(const CZyvString& text, unsigned codePage);

// On bad UTF-8 the text is left as it was, and the error quotes the input.
bool ZyvUtf8ToString(const char* bytes, int count, CZyvString& text, CZyvString& error);
bool ZyvStringFromUtf8(const CZyvStringA& bytes, CZyvString& text, CZyvString& error);
// bLenient accepts bytes that the code page does not define; UTF-8 is always strict.
bool ZyvCodePageToString(const char* bytes, int count, unsigned codePage, bool bLenient, CZyvString& text,
                         CZyvString& error);

// Copies well-formed, terminated UTF-16 into a buffer of `size` units. Returns the units copied.
int ZyvStringToUtf16Buffer(const CZyvString& text, wchar_t* buffer, int size);

// Numbers.

// With the user's thousands separators and no decimals.
CZyvString ZyvFormatNumberGrouped(uint64_t value);
// How many characters the user's number format puts behind the integer part.
int ZyvNumberDecimalsLength();
// 16 significant digits, cut (not rounded) to maxDecimals, with at least one decimal: "2.0", "1.0e+20".
CZyvString ZyvDoubleToString(double value, int maxDecimals);

// Decimal digits up to the end or a space; no digits at all give 0. Fails beyond 64 bits.
bool ZyvParseUInt64(const CZyvStringA& text, uint64_t& value, CZyvString& error);
// These read at most `count` digits (-1: all there are), wrap on overflow, and fail if there is none.
bool ZyvParseDecimal(const wchar_t* text, int count, int& value, const wchar_t** stop = nullptr);
bool ZyvParseHex(const CZyvString& text, int start, int count, int& value, int* end = nullptr);

bool ZyvIsHexDigits(const wchar_t* text, int count);
// Two lower-case digits for each byte.
void ZyvBytesToHex(const void* bytes, size_t count, CZyvStringA& hex);

// Tests and searches.

bool ZyvStartsWith(const CZyvString& text, const wchar_t* prefix);
bool ZyvStartsWithNoCase(const CZyvString& text, const wchar_t* prefix);
// Whether the first `count` characters of the text are the whole of `other`.
bool ZyvEqualsCounted(const CZyvString& text, int count, const wchar_t* other);
// The nearest position, from the index on or back, of a character of the set; -1 if there is none.
int ZyvFindCharOf(const CZyvString& text, const wchar_t* set, int index, bool bBackwards);
CZyvString& ZyvMakeLower(CZyvString& text);

// A new GUID, in braces and upper case.
CZyvStringA ZyvNewGuidString();

// Escaping for logs and error texts: TAB and CR become "\t" and "\r", LF and U+0020-U+007F stay, and all
// else becomes "&#233;". Of narrow input only the first 4096 bytes are shown, followed by "...".
CZyvString ZyvEscapeForDisplay(const CZyvString& text);
CZyvStringA ZyvEscapeForDisplayA(const CZyvStringA& bytes);
CZyvString ZyvEscapeBytesForDisplay(const CZyvStringA& bytes);
