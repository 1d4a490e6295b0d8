#include "error-report/KvReportTurn.h"

#include "error-report/KvLoaderLock.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Long enough for a busy machine to start a thread, short enough for a user to wait. A report that cannot
// have its turn within it, nor every lock that it needs, is not made.
constexpr DWORD kTurnMilliseconds = 10000;
// How long the others wait while the holder waits for its user.
constexpr DWORD kUserMilliseconds = 10 * 60 * 1000;

// A mutex, since it is waited for within a bound. Only the holder changes what is kept of it.
const CZyvHandle g_turn{CreateMutexW(nullptr, FALSE, nullptr)};
constinit std::atomic<DWORD> g_nHolder = 0;
LONG g_nDepth = 0;
constinit std::atomic<DWORD> g_nStepAt = 0;  // when the holder last began a step
constinit std::atomic<DWORD> g_nAskedAt = 0; // when it began to wait for its user, or 0

// What the system tells of a mutex. It gives an ended thread's id to a new one, so that the id of a holder
// that ended holding the turn may be the calling thread's.
using QueryMutant = LONG(WINAPI*)(HANDLE mutant, int kind, void* information, ULONG size, ULONG* written);
constexpr int kMutantBasicInformation = 0;
struct MutantBasicInformation {
    LONG count;
    BOOLEAN bOwnedByCaller;
    BOOLEAN bAbandoned;
};
const QueryMutant g_queryMutant = ZyvGetProc<QueryMutant>(GetModuleHandleW(L"ntdll.dll"), "NtQueryMutant");

// Where the system cannot say, the id has to do.
bool OwnsTurnMutex() {
    MutantBasicInformation mutant{};
    return !g_queryMutant ||
           g_queryMutant(g_turn.Get(), kMutantBasicInformation, &mutant, sizeof mutant, nullptr) != 0 ||
           mutant.bOwnedByCaller;
}

// The later of two tick counts, also across the counter's wrap.
DWORD Later(DWORD first, DWORD second) {
    return static_cast<LONG>(first - second) > 0 ? first : second;
}

} // namespace

DWORD KvGetTurnWaitLeft(DWORD now, DWORD begun, DWORD lastStep, DWORD askedAt) {
    // The holder's wait for its user is one long step, up to a point.
    lastStep = Later(begun, lastStep);
    if (askedAt)
        lastStep = Later(lastStep, now - askedAt < kUserMilliseconds ? now : askedAt + kUserMilliseconds);
    const auto idle = static_cast<LONG>(now - lastStep);
    return idle <= 0 ? kTurnMilliseconds : kTurnMilliseconds - std::min<DWORD>(idle, kTurnMilliseconds);
}

KvTurnHolding KvGetHoldingOnTaking(KvTurnHolding kept, bool bAbandoned) {
    if (bAbandoned)
        return {1, 0};
    return {kept.depth + 1, kept.askedAt};
}

DWORD KvWaitAsForReportTurn(DWORD count, const HANDLE* objects) {
    const DWORD begun = GetTickCount();
    DWORD result = WAIT_TIMEOUT;
    for (DWORD left = kTurnMilliseconds; result == WAIT_TIMEOUT && left > 0;
         left = KvGetTurnWaitLeft(GetTickCount(), begun, g_nStepAt, g_nAskedAt))
        result = WaitForMultipleObjects(count, objects, FALSE, left);
    return result;
}

bool KvHoldsReportTurn() {
    return g_nHolder == GetCurrentThreadId() && OwnsTurnMutex();
}

bool KvTakeReportTurn() {
    // Its wait would keep the loader's lock taken. A thread that holds the turn has no wait.
    if (!KvHoldsReportTurn() && KvOwnsLoaderLock())
        return false;
    const HANDLE turn = g_turn.Get();
    const DWORD result = KvWaitAsForReportTurn(1, &turn);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
        return false;
    const KvTurnHolding held = KvGetHoldingOnTaking({g_nDepth, g_nAskedAt}, result == WAIT_ABANDONED);
    g_nDepth = held.depth;
    g_nAskedAt = held.askedAt;
    g_nHolder = GetCurrentThreadId();
    g_nStepAt = GetTickCount();
    return true;
}

void KvGiveReportTurn() {
    if (--g_nDepth == 0) {
        // Also when the host left the holder's wait for its user.
        g_nAskedAt = 0;
        g_nHolder = 0;
    }
    ReleaseMutex(g_turn.Get());
}

void KvGiveUpReportTurn() {
    while (KvHoldsReportTurn())
        KvGiveReportTurn();
}

CKvReportTurn::CKvReportTurn() : CKvHandlerRecord(OnUnwind), m_bHeld(KvTakeReportTurn()) {}

CKvReportTurn::~CKvReportTurn() {
    GiveUp();
}

void CKvReportTurn::GiveUp() {
    if (std::exchange(m_bHeld, false))
        KvGiveReportTurn();
}

EXCEPTION_DISPOSITION CKvReportTurn::OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*) {
    if (exception->ExceptionFlags & EXCEPTION_UNWIND)
        static_cast<CKvReportTurn*>(static_cast<CKvHandlerRecord*>(record))->GiveUp();
    return ExceptionContinueSearch;
}

void KvNoteReportStep() {
    if (KvHoldsReportTurn())
        g_nStepAt = GetTickCount();
}

CKvWaitForUser::CKvWaitForUser() : m_bOwn(KvHoldsReportTurn() && g_nAskedAt == 0) {
    if (m_bOwn)
        g_nAskedAt = GetTickCount() | 1; // never 0
}

CKvWaitForUser::~CKvWaitForUser() {
    if (!m_bOwn || !KvHoldsReportTurn())
        return;
    g_nAskedAt = 0;
    KvNoteReportStep();
}
