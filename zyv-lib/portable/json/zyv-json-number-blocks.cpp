#include "zyv-lib/portable/json/zyv-json-number-blocks.h"

#include <windows.h>

#include <cstddef> // offsetof

// Each room begins with the block that it belongs to, null for a room on its own; the number follows, as
// aligned as the heap aligns.
struct alignas(CZyvJsonNumberBlocks::kRoomAlignment) CZyvJsonNumberBlocks::CBlock {
    static constexpr int kRoomCount = 128;

    struct CRoom {
        CBlock* block;
        alignas(kRoomAlignment) std::byte number[kRoomSize];
    };

    // One for each number in the block, and one for the reader while it fills it.
    volatile LONG references = 1;
    int used = 0;
    CRoom rooms[kRoomCount];

    static CRoom* RoomOf(void* number) {
        return reinterpret_cast<CRoom*>(static_cast<std::byte*>(number) - offsetof(CRoom, number));
    }

    bool IsFull() const { return used == kRoomCount; }

    void Release() {
        if (InterlockedDecrement(&references) == 0)
            delete this;
    }
};

CZyvJsonNumberBlocks::~CZyvJsonNumberBlocks() {
    if (m_filling)
        m_filling->Release();
}

void* CZyvJsonNumberBlocks::Allocate() {
    if (!m_filling || m_filling->IsFull()) {
        CBlock* const next = new CBlock;
        if (m_filling)
            m_filling->Release();
        m_filling = next;
    }
    CBlock::CRoom& room = m_filling->rooms[m_filling->used++];
    room.block = m_filling;
    InterlockedIncrement(&m_filling->references);
    return room.number;
}

void* CZyvJsonNumberBlocks::AllocateAlone() {
    CBlock::CRoom* const room = new CBlock::CRoom;
    room->block = nullptr;
    return room->number;
}

void CZyvJsonNumberBlocks::Free(void* number) noexcept {
    if (!number)
        return;
    CBlock::CRoom* const room = CBlock::RoomOf(number);
    if (room->block)
        room->block->Release();
    else
        delete room;
}
