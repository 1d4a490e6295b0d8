// The most recent log messages, kept scrambled in memory for the crash report. Safe from any thread, and free
// of heap allocations, so that it still works when the heap is exhausted or corrupt.
#pragma once

#include <cstddef>

// In UTF-16 units.
constexpr int kZyvLogRingSize = 16384;

template <typename T>
const T& ZyvLogArg(const T& value) {
    return value;
}

// Adds the line prefix and the formatted message to the ring. Callers use ZyvLogMessage.
void ZyvWriteLogRing(const wchar_t* format, ...);

// The ring gets the short format; the long one words the same message for whoever reads the code.
template <typename... Args>
void ZyvLogMessage(const wchar_t* shortFormat, const wchar_t* /*longFormat*/, const Args&... args) {
    ZyvWriteLogRing(shortFormat, ZyvLogArg(args)...);
}

// Copies the ring's text, oldest first and without a terminator, and gives its length. A buffer of less than
// kZyvLogRingSize units gets the newest text that fits.
int ZyvGetLogRing(wchar_t* buffer, int size);

// Its own inverse. It keeps the text from a casual look at a dump, and is no encryption.
void ZyvScrambleLogRing(void* bytes, size_t count);
