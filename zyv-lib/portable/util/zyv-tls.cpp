#include "zyv-lib/portable/util/zyv-tls.h"

#include "zyv-lib/portable/diag/zyv-assert.h"

namespace {

constexpr int kLibrarySlotCount = 21;

enum Severity : bool { kNonFatal, kFatal };

bool Check(bool bCondition, Severity severity, int line) {
    if (!bCondition)
        ZyvAssert({"zyv-tls", line}, GetLastError(), nullptr, severity);
    return bCondition;
}

} // namespace

int g_nZyvTlsIndex = -1;
CZyvTlsSlots g_zyvTlsSlots(kLibrarySlotCount);

CZyvTlsSlots::CZyvTlsSlots(int slotCount) : m_tlsIndex(TlsAlloc()), m_slotCount(slotCount) {
    g_nZyvTlsIndex = static_cast<int>(m_tlsIndex);
    if (Check(m_tlsIndex != TLS_OUT_OF_INDEXES, kFatal, __LINE__))
        GetBlock();
}

CZyvTlsSlots::~CZyvTlsSlots() {
    FreeThreadBlock();
    if (Check(m_tlsIndex != TLS_OUT_OF_INDEXES, kFatal, __LINE__))
        Check(TlsFree(m_tlsIndex), kFatal, __LINE__);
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
        Check(GlobalFree(block) == nullptr, kFatal, __LINE__);
        Check(TlsSetValue(m_tlsIndex, nullptr), kNonFatal, __LINE__);
    }
}

void** CZyvTlsSlots::GetBlock() {
    void* block = TlsGetValue(m_tlsIndex);
    if (!block) {
        block = GlobalAlloc(GMEM_ZEROINIT, m_slotCount * sizeof(void*));
        if (Check(block, kFatal, __LINE__))
            Check(TlsSetValue(m_tlsIndex, block), kNonFatal, __LINE__);
    }
    return static_cast<void**>(block);
}

void** CZyvTlsSlots::GetCheckedBlock() {
    if (!Check(m_tlsIndex != TLS_OUT_OF_INDEXES, kFatal, __LINE__))
        return nullptr;
    void** block = static_cast<void**>(TlsGetValue(m_tlsIndex));
    Check(GetLastError() == ERROR_SUCCESS, kNonFatal, __LINE__);
    if (!block)
        block = GetBlock();
    Check(block, kNonFatal, __LINE__);
    return block;
}
