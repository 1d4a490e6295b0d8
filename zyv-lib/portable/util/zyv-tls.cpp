#include "zyv-lib/portable/util/zyv-tls.h"

#include "zyv-lib/portable/diag/zyv-assert.h"

namespace {

constexpr int kLibrarySlotCount = 21;

constexpr ZyvAssertSite kNoIndexAtStart{"zyv-tls", 24};
constexpr ZyvAssertSite kNoIndexAtEnd{"zyv-tls", 30};
constexpr ZyvAssertSite kIndexNotFreed{"zyv-tls", 31};
constexpr ZyvAssertSite kBlockNotFreed{"zyv-tls", 47};
constexpr ZyvAssertSite kFreedBlockKept{"zyv-tls", 48};
constexpr ZyvAssertSite kNoMemoryForBlock{"zyv-tls", 56};
constexpr ZyvAssertSite kBlockNotStored{"zyv-tls", 57};
constexpr ZyvAssertSite kNoIndexForSlot{"zyv-tls", 63};
constexpr ZyvAssertSite kBlockNotRead{"zyv-tls", 66};
constexpr ZyvAssertSite kNoBlock{"zyv-tls", 69};

enum Severity : bool { kNonFatal, kFatal };

bool Check(bool bCondition, Severity severity, const ZyvAssertSite& site) {
    if (!bCondition)
        ZyvAssert(site, GetLastError(), nullptr, severity);
    return bCondition;
}

} // namespace

int g_nZyvTlsIndex = -1;
CZyvTlsSlots g_zyvTlsSlots(kLibrarySlotCount);

CZyvTlsSlots::CZyvTlsSlots(int slotCount) : m_tlsIndex(TlsAlloc()), m_slotCount(slotCount) {
    g_nZyvTlsIndex = static_cast<int>(m_tlsIndex);
    if (Check(m_tlsIndex != TLS_OUT_OF_INDEXES, kFatal, kNoIndexAtStart))
        GetBlock();
}

CZyvTlsSlots::~CZyvTlsSlots() {
    FreeThreadBlock();
    if (Check(m_tlsIndex != TLS_OUT_OF_INDEXES, kFatal, kNoIndexAtEnd))
        Check(TlsFree(m_tlsIndex), kFatal, kIndexNotFreed);
}

int CZyvTlsSlots::SetSlot(int index, void* value) {
    if (void** block = GetCheckedBlock())
        block[index] = value;
    return index;
}

void* CZyvTlsSlots::GetSlot(int index) {
    void** block = GetCheckedBlock();
    return block ? block[index] : nullptr;
}

void CZyvTlsSlots::FreeThreadBlock() {
    if (void* block = TlsGetValue(m_tlsIndex)) {
        Check(GlobalFree(block) == nullptr, kFatal, kBlockNotFreed);
        Check(TlsSetValue(m_tlsIndex, nullptr), kNonFatal, kFreedBlockKept);
    }
}

void** CZyvTlsSlots::NewBlock() const {
    return static_cast<void**>(GlobalAlloc(GMEM_ZEROINIT, m_slotCount * sizeof(void*)));
}

void CZyvTlsSlots::AdoptBlock(void** block) {
    Check(TlsSetValue(m_tlsIndex, block), kNonFatal, kBlockNotStored);
}

void** CZyvTlsSlots::GetBlock() {
    void* block = TlsGetValue(m_tlsIndex);
    if (!block) {
        block = NewBlock();
        if (Check(block, kFatal, kNoMemoryForBlock))
            AdoptBlock(static_cast<void**>(block));
    }
    return static_cast<void**>(block);
}

void** CZyvTlsSlots::GetCheckedBlock() {
    if (!Check(m_tlsIndex != TLS_OUT_OF_INDEXES, kFatal, kNoIndexForSlot))
        return nullptr;
    void** block = static_cast<void**>(TlsGetValue(m_tlsIndex));
    Check(GetLastError() == ERROR_SUCCESS, kNonFatal, kBlockNotRead);
    if (!block)
        block = GetBlock();
    Check(block, kNonFatal, kNoBlock);
    return block;
}
