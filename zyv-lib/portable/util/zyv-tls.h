#pragma once

#include <windows.h>

// A block of pointer-sized slots for each thread, null at first. A thread's block is made when it first uses
// a slot and is not freed when the thread ends. Slot indices are not checked.
class CZyvTlsSlots {
public:
    explicit CZyvTlsSlots(int slotCount);
    CZyvTlsSlots(const CZyvTlsSlots&) = delete;
    CZyvTlsSlots& operator=(const CZyvTlsSlots&) = delete;
    ~CZyvTlsSlots();

    // Gives back the index.
    int SetSlot(int index, void* value);
    void* GetSlot(int index);

    // Frees the calling thread's block.
    void FreeThreadBlock();

    // A block with every slot null, or null without memory. One thread may make it for another, which then
    // takes it with AdoptBlock without touching the heap.
    void** NewBlock() const;
    // Makes the block the calling thread's. The thread must have none yet.
    void AdoptBlock(void** block);

private:
    void** GetBlock();
    void** GetCheckedBlock();

    DWORD m_tlsIndex;
    int m_slotCount;
};

// The library's 21 slots.
extern CZyvTlsSlots g_zyvTlsSlots;
// The system's index of the slot set built last, for the crash report.
extern int g_nZyvTlsIndex;
