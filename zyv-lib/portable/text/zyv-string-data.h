// The reference-counted block behind a string.
#pragma once

#include <atomic>
#include <cstdint>

// Stands directly in front of the characters. Of a shared block only the reference count ever changes.
struct CZyvStringData {
    int32_t length;   // without the terminator
    int32_t capacity; // likewise
    std::atomic<int32_t> refCount;
    int32_t flag; // 1 once a length has been set

    bool IsShared() const { return refCount.load(std::memory_order_acquire) > 1; }
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }

    void Release() {
        // Nobody can add a reference behind the back of a sole owner, who thus saves the interlocked step.
        if (!IsShared() || refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Free();
    }

private:
    void Free();
};
static_assert(sizeof(CZyvStringData) == 16);

// A block with one reference and length 0 for `capacity | 7` characters and a terminator.
// Null when memory is exhausted or the size overflows.
CZyvStringData* ZyvAllocStringData(unsigned capacity, int charSize);

// Resizes an unshared block in the same way. On null the old block is still valid.
CZyvStringData* ZyvReallocStringData(CZyvStringData* data, unsigned capacity, int charSize);

// Adds a reference to the one block that the empty strings of both widths share. It is never freed, and is
// ready before any constructor runs.
CZyvStringData* ZyvGetEmptyStringData();
