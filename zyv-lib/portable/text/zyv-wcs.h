// Zero-terminated wide texts and character buffers, whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Searches return null when there is no match.

// A zero unit finds the terminator.
const wchar_t* ZyvWcsChr(const wchar_t* text, wchar_t unit);
// A zero unit is never found.
const wchar_t* ZyvWcsRChr(const wchar_t* text, wchar_t unit);
const wchar_t* ZyvWcsPBrk(const wchar_t* text, const wchar_t* set);
// An empty pattern is found at the start.
const wchar_t* ZyvWcsStr(const wchar_t* text, const wchar_t* pattern);

// Comparisons return the difference of the first units that differ, a minus b.

inline int ZyvWcsCmp(const wchar_t* a, const wchar_t* b) {
    for (; *a && *a == *b; ++a)
        ++b;
    return *a - *b;
}
int ZyvWcsNCmp(const wchar_t* a, const wchar_t* b, int count);
int ZyvWcsICmp(const wchar_t* a, const wchar_t* b);

// The characters before the first zero, looking no further than the limit.
template <class T>
int ZyvBoundedLength(const T* text, int limit) {
    int length = 0;
    while (length < limit && text[length])
        ++length;
    return length;
}
int ZyvWcsNLen(const wchar_t* text, int limit);
int ZyvStrNLen(const char* text, int limit);

// As wcstol, errno included, with the white space of ZyvIsSpaceW. The end pointer may be null.
long ZyvWcsToL(const wchar_t* text, const wchar_t** end, int base);
int64_t ZyvWcsToI64(const wchar_t* text, const wchar_t** end, int base);

void ZyvWmemcpy(wchar_t* target, const wchar_t* source, int count);
void ZyvWmemset(wchar_t* target, wchar_t unit, int count);
void ZyvUpperBufferW(wchar_t* buffer, int count);

// These copy at most `room` characters, add no terminator and return how many they copied.
// A count of -1 means up to the zero. Bytes are zero-extended; units keep their low byte.
int ZyvCopyNarrowToWide(const char* source, int count, wchar_t* target, int room);
int ZyvCopyWideToNarrow(const wchar_t* source, int count, char* target, int room);

// Narrows `count` units; those above U+00FF become "?".
void ZyvNarrowFromWide(char* target, const wchar_t* source, int count);

// Copies at most `count` bytes of a text, as far as they fit with the terminator. Returns the target.
char* ZyvStrNCopyA(char* target, int size, const char* source, int count);

size_t ZyvWcsFTime(wchar_t* buffer, size_t size, const wchar_t* format, const tm* time);
