/*
 * Allocates, resizes and frees the blocks behind strings, a header followed by the characters, and
 * hands out the shared empty one. Allocation and resizing both round the capacity up and check the
 * block's size before they ask the heap. Free gives a block back to that heap, so the count of the
 * static empty block must never let it get there.
 */
#include "zyv-lib/portable/text/zyv-string-data.h"

#include "zyv-lib/portable/diag/zyv-assert.h"

#include <climits>
#include <cstdlib>
#include <new>

namespace {

constexpr ZyvAssertSite kEmptyHasLength{"zyv-string", 31};
constexpr ZyvAssertSite kEmptyHasCapacity{"zyv-string", 32};
constexpr ZyvAssertSite kEmptyUnreferenced{"zyv-string", 33};
constexpr ZyvAssertSite kEmptyLostFlag{"zyv-string", 34};

// Sets the low three bits, so that with its terminator a block holds a multiple of eight
// characters: 10 becomes 15, stored in 16.
constexpr unsigned kCapacityRounding = 7;

// Two references that nobody holds keep it from ever being written to or freed.
constinit struct {
    CZyvStringData header{.length = 0, .capacity = 0, .refCount = 2, .flag = 1};
    wchar_t terminator = 0;
} g_emptyString;

// The bytes of a block, or 0 if they are more than a process can hold.
size_t BlockSize(unsigned capacity, int charSize) {
    // In 64 bits, as the place for the terminator would wrap a capacity of UINT_MAX to 0.
    const uint64_t size = sizeof(CZyvStringData) + (uint64_t{capacity} + 1) * charSize;
    return size <= INT_MAX ? static_cast<size_t>(size) : 0;
}

} // namespace

void CZyvStringData::Free() {
    std::free(this);
}

CZyvStringData* ZyvAllocStringData(unsigned capacity, int charSize) {
    capacity |= kCapacityRounding;
    const size_t size = BlockSize(capacity, charSize);
    void* block = size ? std::malloc(size) : nullptr;
    if (!block)
        return nullptr;
    return new (block)
        CZyvStringData{.length = 0, .capacity = static_cast<int32_t>(capacity), .refCount = 1, .flag = 0};
}

CZyvStringData* ZyvReallocStringData(CZyvStringData* data, unsigned capacity, int charSize) {
    capacity |= kCapacityRounding;
    const size_t size = BlockSize(capacity, charSize);
    void* block = data;
    data = size ? static_cast<CZyvStringData*>(std::realloc(block, size)) : nullptr;
    if (data)
        data->capacity = capacity;
    return data;
}

CZyvStringData* ZyvGetEmptyStringData() {
    CZyvStringData& header = g_emptyString.header;
    // All empty strings share this header, so a stray write to it would show in each of them.
    ZyvVerify(header.length == 0, kEmptyHasLength);
    ZyvVerify(header.capacity == 0, kEmptyHasCapacity);
    ZyvVerify(header.refCount.load(std::memory_order_relaxed) >= 1, kEmptyUnreferenced);
    ZyvVerify(header.flag != 0, kEmptyLostFlag);
    header.AddRef();
    return &header;
}
