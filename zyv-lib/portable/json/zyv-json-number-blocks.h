#pragma once

#include <cstddef>

// The rooms of the numbers that one reader makes. A page can hold hundreds of thousands of numbers, and the
// heap takes longer to hand out and take back a block than the reader takes to read a number: so the
// reader's numbers share blocks, and the heap sees one call for many of them.
//
// A block is given back when the last number in it has been deleted and the reader that filled it has
// ended, on whichever thread that happens: one number kept holds the whole block, some 5 KB. The rooms are
// filled on the reader's thread; `Free` is safe from any thread.
class CZyvJsonNumberBlocks {
public:
    // What a room holds at most, and how it is aligned: as the heap aligns.
    static constexpr size_t kRoomSize = 32;
    static constexpr size_t kRoomAlignment = 8;

    CZyvJsonNumberBlocks() = default;
    CZyvJsonNumberBlocks(const CZyvJsonNumberBlocks&) = delete;
    CZyvJsonNumberBlocks& operator=(const CZyvJsonNumberBlocks&) = delete;
    ~CZyvJsonNumberBlocks();

    // A room in the block being filled, or in a new one. Throws std::bad_alloc, as `new` does.
    void* Allocate();
    // A room of a block of its own, for a number made elsewhere.
    static void* AllocateAlone();
    // Gives back a room that either of them gave.
    static void Free(void* room) noexcept;

private:
    struct CBlock;

    CBlock* m_filling = nullptr;
};
