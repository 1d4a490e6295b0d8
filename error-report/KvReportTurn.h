// The reports' turn. The reports of the process take turns, so that no two of them cover each other's
// windows.
//
// A thread may take the turn again while it holds it. Another waits for it as long as the report that holds
// it goes on: until ten seconds have passed since that report's last step, or since its own start when that
// is later, and is then left without it. While the holder waits for its user, the others wait too, for ten
// minutes at most. A thread that holds the loader's lock, and not the turn, is left without it at once: while
// it waited, every thread that loads a DLL or starts a thread would wait with it, the holder's among them. A
// holder that ends without giving the turn back leaves it to the next thread, which then holds it once; until
// then no thread holds it, also one to which the system has given the ended holder's id.
//
// Every function here is safe from any thread; those that give the turn back are for a thread that holds it.
#pragma once

#include "zyv-lib/windows/KvHandlerRecord.h"

#include <windows.h>

// True when the calling thread holds the turn once more; false when it did not come.
bool KvTakeReportTurn();
// Gives back one of the calling thread's holds on the turn.
void KvGiveReportTurn();
// Gives back every hold that the calling thread has, and nothing when it has none.
void KvGiveUpReportTurn();
bool KvHoldsReportTurn();

// Waits for any of `objects` as long as a wait for the turn that begins now would last. Gives what
// WaitForMultipleObjects gives, and WAIT_TIMEOUT when that wait is over.
DWORD KvWaitAsForReportTurn(DWORD count, const HANDLE* objects);

// The turn, held while it lives, when it came: see IsHeld. It is given back also when a handler further out
// unwinds the stack past it, as a host does that leaves a report at a fault inside it. A local variable, as
// its base says.
class CKvReportTurn : CKvHandlerRecord {
public:
    CKvReportTurn();
    ~CKvReportTurn();

    // False when the turn did not come: no report may then be made.
    bool IsHeld() const { return m_bHeld; }

private:
    static EXCEPTION_DISPOSITION OnUnwind(EXCEPTION_RECORD* exception, void* record, CONTEXT*, void*);
    void GiveUp();

    bool m_bHeld;
};

// Says that the report which holds the turn on this thread goes on with its next step. Does nothing on
// another thread.
void KvNoteReportStep();

// While it lives, the report which holds the turn on this thread waits for its user's answer; the answer
// counts as a step. A local variable; a host that unwinds past it ends the wait with the turn.
class CKvWaitForUser {
public:
    CKvWaitForUser();
    CKvWaitForUser(const CKvWaitForUser&) = delete;
    CKvWaitForUser& operator=(const CKvWaitForUser&) = delete;
    ~CKvWaitForUser();

private:
    bool m_bOwn;
};

// The turn's decisions, apart from the system's calls. Times are tick counts, as GetTickCount gives them:
// they wrap.

// How many milliseconds longer a thread that began to wait at `begun` waits at `now`, when the holder began
// its last step at `lastStep` and has waited for its user since `askedAt` (0 when it does not): none when
// that wait is over.
DWORD KvGetTurnWaitLeft(DWORD now, DWORD begun, DWORD lastStep, DWORD askedAt);

// What the turn keeps of its holder, besides the time of its last step.
struct KvTurnHolding {
    LONG depth;    // how often the holder has taken the turn and not given it back
    DWORD askedAt; // when it began to wait for its user, or 0

    bool operator==(const KvTurnHolding&) const = default;
};

// What the thread that has just taken the turn holds, from what was kept for the holder. `bAbandoned`: the
// turn came because its holder ended without giving it back. What that holder left is then no one's, also
// when the taker has its thread id, as the system gives an ended thread's id to a new one.
KvTurnHolding KvGetHoldingOnTaking(KvTurnHolding kept, bool bAbandoned);
