#include "zyv-lib/windows/KvHandlerRecord.h"

#include <cstddef>

namespace {

template <typename T>
T* ReadThreadBlock(size_t offset) {
    T* value;
    asm volatile("movl %%fs:(%1), %0" : "=r"(value) : "r"(offset) : "memory");
    return value;
}

CKvHandlerRecord* GetInnermost() {
    return ReadThreadBlock<CKvHandlerRecord>(offsetof(NT_TIB, ExceptionList));
}

void SetInnermost(CKvHandlerRecord* record) {
    asm volatile("movl %0, %%fs:0" : : "r"(record) : "memory");
}

} // namespace

CKvHandlerRecord::CKvHandlerRecord(Handler handler) : m_outer(GetInnermost()), m_handler(handler) {
    SetInnermost(this);
}

CKvHandlerRecord::~CKvHandlerRecord() {
    SetInnermost(m_outer);
}

bool CKvHandlerRecord::IsOnChain(Handler handler) {
    // After a crash the chain may be damaged: follow it only while it climbs the stack.
    const CKvHandlerRecord* floor = ReadThreadBlock<CKvHandlerRecord>(offsetof(NT_TIB, StackLimit));
    const CKvHandlerRecord* top = ReadThreadBlock<CKvHandlerRecord>(offsetof(NT_TIB, StackBase)) - 1;
    for (const auto* record = GetInnermost(); record >= floor && record <= top; record = record->m_outer) {
        if (record->m_handler == handler)
            return true;
        floor = record + 1;
    }
    return false;
}
