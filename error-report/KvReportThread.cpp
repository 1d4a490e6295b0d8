#include "error-report/KvReportThread.h"

#include "error-report/KvLoaderLock.h"
#include "error-report/KvReportTurn.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/portable/util/zyv-tls.h"
#include "zyv-lib/windows/KvHandlerRecord.h"
#include "zyv-lib/windows/ZyvCom.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <atomic>
#include <csetjmp>
#include <new>

namespace {

constexpr SIZE_T kReportStackSize = 1 << 20;
// Enough for the heap to make a thread's block of slots.
constexpr SIZE_T kRoomToAllocate = 64 * 1024;
// Where the report's duplicate filter keeps a thread's last reported fault.
constexpr int kLastFaultSlot = 20;
constexpr DWORD kHoldModule = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;

enum class EState : LONG { kStarting, kRunning, kAbandoned };

// Of the report that has the turn.
constinit std::atomic<DWORD> g_nReportThread = 0;
constinit std::atomic<DWORD> g_nFailingThread = 0;

// What the two threads share. It lives outside the heap, which may be what is broken, and outside the
// failing thread's stack, which that thread leaves when it gives up waiting. The last of the two frees it.
struct Handoff {
    EXCEPTION_POINTERS* pointers = nullptr;
    KvReportWork work = nullptr;
    DWORD lastError = 0;
    DWORD failingThread = 0;
    void* lastFault = nullptr; // the failing thread's record of its last reported fault, in and out
    bool bHasSlots = false;    // the failing thread has its block of slots
    void** slots = nullptr;    // else one made for it, holding the record, when the report changed it
    bool bLeft = false;        // the report was left at a fault inside it, perhaps inside the heap
    HMODULE module = nullptr;  // a reference on our DLL that the failing thread took for the report's thread
    std::atomic<EState> state = EState::kStarting;
    std::atomic<LONG> users = 2;
    CZyvHandle started{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    CZyvHandle failed{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

void Release(Handoff* handoff) {
    if (--handoff->users > 0)
        return;
    handoff->~Handoff();
    VirtualFree(handoff, 0, MEM_RELEASE);
}

// Null without the memory or the events: a wait for a missing event would end at once.
Handoff* NewHandoff() {
    void* memory = VirtualAlloc(nullptr, sizeof(Handoff), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!memory)
        return nullptr;
    auto* const handoff = new (memory) Handoff;
    if (handoff->started && handoff->failed)
        return handoff;
    handoff->users = 1;
    Release(handoff);
    return nullptr;
}

// Reading the slot must not make the thread's block, which would take memory from the heap.
bool HasSlotBlock() {
    return TlsGetValue(static_cast<DWORD>(g_nZyvTlsIndex)) != nullptr;
}

// What is left of the calling thread's stack, down to the end of its reservation.
SIZE_T GetStackRoom() {
    MEMORY_BASIC_INFORMATION stack;
    if (!VirtualQuery(&stack, &stack, sizeof stack))
        return 0;
    return reinterpret_cast<const char*>(&stack) - static_cast<const char*>(stack.AllocationBase);
}

// A fault that the report does not handle itself ends the report, not the process: the stack is unwound
// to here, which closes the report's windows, and the thread ends. Should the unwind fault too, this thread
// never runs again: it gives up the turn, so that later reports run, and the failing thread is told.
class CReportGuard : CKvHandlerRecord {
public:
    explicit CReportGuard(Handoff& handoff) : CKvHandlerRecord(Stop), m_handoff(handoff) {}

    std::jmp_buf m_resume;

private:
    static EXCEPTION_DISPOSITION Stop(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*) {
        if (exception->ExceptionFlags & EXCEPTION_UNWIND)
            return ExceptionContinueSearch;
        auto* const guard = static_cast<CReportGuard*>(record);
        if (!guard->m_bLeaving) {
            guard->m_bLeaving = true;
            std::longjmp(guard->m_resume, 1);
        }
        // As when the report is left the first way: the guards further out must not report the same fault
        // again, and the heap may be what failed.
        guard->m_handoff.bLeft = true;
        if (HasSlotBlock())
            guard->m_handoff.lastFault = g_zyvTlsSlots.GetSlot(kLastFaultSlot);
        KvGiveUpReportTurn();
        SetEvent(guard->m_handoff.failed.Get());
        for (;;)
            Sleep(INFINITE);
    }

    Handoff& m_handoff;
    volatile bool m_bLeaving = false;
};

HMODULE HoldModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(kHoldModule, reinterpret_cast<const wchar_t*>(&g_nReportThread), &module);
    return module;
}

// The loader's own lock, looked up while the DLL loads: looking it up later would need that lock.
using LockLoader = LONG(WINAPI*)(ULONG flags, ULONG* disposition, ULONG_PTR* cookie);
using UnlockLoader = LONG(WINAPI*)(ULONG flags, ULONG_PTR cookie);
constexpr ULONG kTryOnly = 2;
constexpr ULONG kLockTaken = 1;
const HMODULE g_ntdll = GetModuleHandleW(L"ntdll.dll");
const LockLoader g_lockLoader = ZyvGetProc<LockLoader>(g_ntdll, "LdrLockLoaderLock");
const UnlockLoader g_unlockLoader = ZyvGetProc<UnlockLoader>(g_ntdll, "LdrUnlockLoaderLock");

// Null when the loader's lock is taken by another thread. The report's thread runs our code before it can
// take a reference itself; should the failing thread give up waiting and the host let our DLL go meanwhile,
// that code would be gone.
HMODULE TryHoldModule() {
    ULONG disposition = 0;
    ULONG_PTR cookie = 0;
    if (!g_lockLoader || !g_unlockLoader || g_lockLoader(kTryOnly, &disposition, &cookie) != 0 ||
        disposition != kLockTaken)
        return nullptr;
    const HMODULE module = HoldModule();
    g_unlockLoader(0, cookie);
    return module;
}

// The heap, the loader lock and the log ring's lock, which every report needs, are free: this thread took
// each. The failing thread may hold any of them, for good.
HMODULE TakeLocksAndModule(HMODULE held) {
    const HANDLE heap = GetProcessHeap();
    HeapFree(heap, 0, HeapAlloc(heap, 0, sizeof(Handoff)));
    wchar_t newest;
    ZyvGetLogRing(&newest, 1);
    return held ? held : HoldModule();
}

// In turn.
void RunReport(Handoff& handoff) {
    // The shell, which opens the ticket page and the zip, wants a single-threaded apartment: the handler of a
    // URL may be a COM object.
    const CZyvComApartment apartment(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CReportGuard guard(handoff);
    if (setjmp(guard.m_resume) == 0) {
        g_zyvTlsSlots.SetSlot(kLastFaultSlot, handoff.lastFault);
        g_nFailingThread = handoff.failingThread;
        g_nReportThread = GetCurrentThreadId();
        handoff.work(handoff.pointers, handoff.lastError);
    } else {
        handoff.bLeft = true;
    }
    // Also when the report was left: the next guard out must not report the same fault again.
    void* const lastFault = handoff.lastFault;
    handoff.lastFault = g_zyvTlsSlots.GetSlot(kLastFaultSlot);
    // The failing thread may have too little stack to make its block; the heap works here, unless the report
    // was left.
    if (!handoff.bHasSlots && !handoff.bLeft && handoff.lastFault != lastFault &&
        (handoff.slots = g_zyvTlsSlots.NewBlock()))
        handoff.slots[kLastFaultSlot] = handoff.lastFault;
    DWORD self = GetCurrentThreadId();
    g_nReportThread.compare_exchange_strong(self, 0);
}

DWORD WINAPI ReportThread(void* parameter) {
    auto* const handoff = static_cast<Handoff*>(parameter);
    // The module stays loaded until this thread has left it, even when the host frees it at once.
    const HMODULE module = TakeLocksAndModule(handoff->module);
    // The turn comes last: one taken before a lock that stays taken would be held for good.
    if (KvTakeReportTurn()) {
        EState expected = EState::kStarting;
        if (handoff->state.compare_exchange_strong(expected, EState::kRunning)) {
            SetEvent(handoff->started.Get());
            RunReport(*handoff);
        }
        KvGiveReportTurn();
    }
    Release(handoff);
    FreeLibraryAndExitThread(module, 0);
}

// False when the report's thread did not get the locks and the turn in time, and will not report.
bool WaitForStart(Handoff& handoff, HANDLE thread) {
    const HANDLE events[] = {handoff.started.Get(), thread};
    if (KvWaitAsForReportTurn(2, events) != WAIT_TIMEOUT)
        return true;
    EState expected = EState::kStarting;
    return !handoff.state.compare_exchange_strong(expected, EState::kAbandoned);
}

// False when there is no thread to hand the report to.
bool HandOff(Handoff& handoff) {
    DWORD reportThread = 0;
    const CZyvHandle thread(CreateThread(nullptr, kReportStackSize, ReportThread, &handoff,
                                         STACK_SIZE_PARAM_IS_A_RESERVATION, &reportThread));
    if (!thread) {
        --handoff.users;
        return false;
    }
    if (WaitForStart(handoff, thread.Get())) {
        const HANDLE ends[] = {thread.Get(), handoff.failed.Get()};
        WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    }
    // A report's thread that ended in the middle of its report is still named as the report's. The system
    // gives its id to a new thread once the last handle to it is closed, and that thread's own reports would
    // then name the thread that failed here.
    g_nReportThread.compare_exchange_strong(reportThread, 0);
    return true;
}

} // namespace

void KvReportOnOwnThread(EXCEPTION_POINTERS* pointers, KvReportWork work) {
    // The report's thread would wait for either until this thread gave it up.
    if (KvOwnsLoaderLock() || KvHoldsReportTurn())
        return;
    const DWORD lastError = GetLastError();
    Handoff* const handoff = NewHandoff();
    if (!handoff)
        return work(pointers, lastError); // as good as it gets when memory or handles have run out
    handoff->pointers = pointers;
    handoff->work = work;
    handoff->lastError = lastError;
    handoff->failingThread = GetCurrentThreadId();
    handoff->bHasSlots = HasSlotBlock();
    handoff->lastFault = handoff->bHasSlots ? g_zyvTlsSlots.GetSlot(kLastFaultSlot) : nullptr;
    void* const lastFault = handoff->lastFault;
    handoff->module = TryHoldModule();

    if (!HandOff(*handoff)) {
        if (handoff->module)
            FreeLibrary(handoff->module);
        Release(handoff);
        return work(pointers, lastError);
    }
    // Only a report that ran changes the record. The heap works when the report finished, but the stack may
    // still be short.
    if (handoff->state == EState::kRunning && handoff->lastFault != lastFault) {
        if (handoff->slots && !HasSlotBlock())
            g_zyvTlsSlots.AdoptBlock(handoff->slots);
        else if (HasSlotBlock() || (!handoff->bLeft && GetStackRoom() >= kRoomToAllocate))
            g_zyvTlsSlots.SetSlot(kLastFaultSlot, handoff->lastFault);
    }
    Release(handoff);
    SetLastError(lastError);
}

DWORD KvGetFailingThreadId() {
    return g_nReportThread == GetCurrentThreadId() ? g_nFailingThread.load() : GetCurrentThreadId();
}
