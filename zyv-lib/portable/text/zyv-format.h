// The library's printf. It never allocates, and differs from the standard one in these ways:
//  - %s and %c take the format's own width, %S and %C the other one; "h" forces narrow, "l" and "w" wide.
//    No code page is involved: bytes are zero-extended, and units keep their low byte.
//  - A precision also limits the width of a string's field: "%10.3s" gives three characters.
//  - "*" serves strings and characters only. The numeric conversions are d i o u x X e E f g G p.
#pragma once

#include <cstdarg>
#include <cstdint>

// Returns the characters produced, or -1 for a bad format or a number that does not fit. Text that does
// not fit is cut, and the output is always terminated. The size is in characters.
// With a null output it only counts: strings exactly, numbers by an upper bound.
int ZyvFormatV(void* output, int size, bool bWide, const void* format, va_list args);

int ZyvVsnwprintf(wchar_t* buffer, int size, const wchar_t* format, va_list args);
int ZyvVsnprintf(char* buffer, int size, const char* format, va_list args);
int ZyvSnwprintf(wchar_t* buffer, int size, const wchar_t* format, ...);
int ZyvSnprintf(char* buffer, int size, const char* format, ...);

// Enough characters for the result, not counting the terminator; -1 for a bad format.
int ZyvVscwprintf(const wchar_t* format, va_list args);
int ZyvVscprintf(const char* format, va_list args);

// Formats one number by a conversion such as "%08x", which is `length` characters long (at most 1022).
// Returns the characters written, or -1 if they and the terminator do not fit into `room`.
int ZyvFormatSingleA(char* output, const char* conversion, int length, int32_t value, int room);
int ZyvFormatSingleA(char* output, const char* conversion, int length, int64_t value, int room);
int ZyvFormatSingleA(char* output, const char* conversion, int length, double value, int room);
int ZyvFormatSingleW(wchar_t* output, const wchar_t* conversion, int length, int32_t value, int room);
int ZyvFormatSingleW(wchar_t* output, const wchar_t* conversion, int length, int64_t value, int room);
int ZyvFormatSingleW(wchar_t* output, const wchar_t* conversion, int length, double value, int room);
