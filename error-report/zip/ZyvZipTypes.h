#pragma once

#include <cstdint>

enum ZyvZipResult : uint32_t {
    kZyvZipOk = 0,
    kZyvZipCannotOpen = 0x200,
    kZyvZipNoMemory = 0x300,
    kZyvZipCannotWrite = 0x400, // also: more bytes or entries than the format can count
    kZyvZipBadArguments = 0x10000,
    kZyvZipMemoryTooSmall = 0x30000,
    kZyvZipFailedEarlier = 0x40000,
    kZyvZipFinished = 0x50000,
    kZyvZipWrongHandleKind = 0x80000,
    kZyvZipBadState = 0x1000000, // the target is already open, or there is none
    kZyvZipCannotSeek = 0x2000000,
    kZyvZipSizeChanged = 0x4000000,
};

// What the `target` or `source` of a call is.
enum ZyvZipKind : int {
    kZyvZipHandle = 1,   // an open file handle, which stays the caller's
    kZyvZipFileName = 2, // a wide text
    kZyvZipMemory = 3,   // a block of the given size
    kZyvZipFolder = 4,   // nothing: the entry is a folder
};

// The greatest size or offset. Readers take the next value as a pointer to ZIP64 fields.
constexpr uint32_t kZyvZipMaxSize = 0xFFFFFFFE;
