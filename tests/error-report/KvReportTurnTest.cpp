#include "error-report/KvReportThread.h"
#include "error-report/KvReportTurn.h"
#include "tests/support/loader-lock.h"
#include "tests/support/thread-ids.h"
#include "zyv-lib/windows/KvHandlerRecord.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <doctest/doctest.h>

#include <atomic>
#include <csetjmp>
#include <optional>

namespace {

constexpr DWORD kMinute = 60 * 1000;

// Waits for a thread, and gives its exit code.
DWORD Join(const CZyvHandle& thread) {
    REQUIRE(WaitForSingleObject(thread.Get(), INFINITE) == WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    REQUIRE(GetExitCodeThread(thread.Get(), &code));
    return code;
}

DWORD Join(LPTHREAD_START_ROUTINE routine) {
    return Join(CZyvHandle(CreateThread(nullptr, 0, routine, nullptr, 0, nullptr)));
}

} // namespace

TEST_CASE("a waiter waits ten seconds from the holder's last step, and while its user thinks, ten minutes") {
    constexpr struct {
        DWORD now, begun, lastStep, askedAt, left;
    } cases[] = {
        {1000, 1000, 1000, 0, 10000},
        {4000, 1000, 500, 0, 7000},  // from its own start
        {6000, 1000, 5000, 0, 9000}, // from the holder's step
        {1000, 0, 1005, 0, 10000},   // a step noted after the waiter read the time
        {10999, 1000, 0, 0, 1},
        {11000, 1000, 0, 0, 0},
        {11001, 1000, 0, 0, 0},
        {30000, 1000, 0, 0, 0},
        {0x800, 0xFFFFF000, 0xFFFFE000, 0, 3856}, // 6144 ms across the wrap
        {0x800, 0xFFFFF000, 0x400, 0, 8976},      // a step after the wrap is the later one
        // The user's time counts as a step that goes on, up to ten minutes from the question.
        {27000, 0, 1000, 2001, 10000},
        {1001 + 10 * kMinute - 1, 0, 500, 1001, 10000},
        {1001 + 10 * kMinute + 1, 0, 500, 1001, 9999},
        {1001 + 10 * kMinute + 3000, 0, 500, 1001, 7000},
        {1001 + 10 * kMinute + 9999, 0, 500, 1001, 1},
        {1001 + 10 * kMinute + 10000, 0, 500, 1001, 0},
        {0x1000, 0, 0, 0xFFFFF001, 10000},                          // asked before the wrap
        {0xFFFFF001 + 10 * kMinute + 4000, 0, 0, 0xFFFFF001, 6000}, // and its ten minutes over after it
    };
    for (const auto& [now, begun, lastStep, askedAt, left] : cases) {
        CAPTURE(now);
        CAPTURE(askedAt);
        CHECK(KvGetTurnWaitLeft(now, begun, lastStep, askedAt) == left);
    }
}

TEST_CASE("a report that takes seconds after its user's answer keeps the one behind it waiting") {
    // The holder's user answers six seconds after the waiter began, and the holder gives the turn back seven
    // seconds later: three seconds after the waiter's first look, three before ten seconds from the answer.
    constexpr DWORD kAnswerMilliseconds = 6000, kCloseMilliseconds = 7000;
    static CZyvHandle s_asked(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const CZyvHandle holder(CreateThread(
        nullptr, 0,
        [](void*) WINAPI -> DWORD {
            const CKvReportTurn turn;
            {
                const CKvWaitForUser user;
                SetEvent(s_asked.Get());
                Sleep(kAnswerMilliseconds);
            }
            Sleep(kCloseMilliseconds);
            return turn.IsHeld();
        },
        nullptr, 0, nullptr));
    REQUIRE(WaitForSingleObject(s_asked.Get(), INFINITE) == WAIT_OBJECT_0);
    CHECK(CKvReportTurn().IsHeld());
    CHECK(Join(holder) == TRUE);
}

TEST_CASE("a report that waits behind two in turn waits for the second as for the first") {
    // The turn passes from the first holder to the second after eight seconds; the second holds it for five,
    // with no step: the report behind it looks at the turn after ten, while the second has it.
    constexpr DWORD kFirstHoldMilliseconds = 8000, kSecondHoldMilliseconds = 5000;
    static std::atomic<int> s_nTaken = 0;
    const auto takeTurn = [](void*) WINAPI -> DWORD {
        const CKvReportTurn turn;
        if (turn.IsHeld() && s_nTaken++ == 0)
            Sleep(kSecondHoldMilliseconds);
        return turn.IsHeld();
    };
    CZyvHandle second, third;
    {
        const CKvReportTurn turn;
        REQUIRE(turn.IsHeld());
        second.Reset(CreateThread(nullptr, 0, takeTurn, nullptr, 0, nullptr));
        third.Reset(CreateThread(nullptr, 0, takeTurn, nullptr, 0, nullptr));
        Sleep(kFirstHoldMilliseconds);
    }
    CHECK(Join(second) == TRUE);
    CHECK(Join(third) == TRUE);
}

TEST_CASE("a turn whose holder ended is taken with a count of its own, whatever the ended holder left") {
    constexpr struct {
        KvTurnHolding kept;
        bool bAbandoned;
        KvTurnHolding taken;
    } cases[] = {
        {{0, 0}, false, {1, 0}},
        {{2, 777}, false, {3, 777}}, // taken again while its user thinks
        {{2, 777}, true, {1, 0}},
        {{0, 0}, true, {1, 0}},
    };
    for (const auto& [kept, bAbandoned, taken] : cases) {
        CAPTURE(kept.depth);
        CAPTURE(bAbandoned);
        CHECK(KvGetHoldingOnTaking(kept, bAbandoned) == taken);
    }
}

namespace {

// The report's thread ends in the middle of the report, holding the turn, as when a hook of the host's ends
// it; `bAsking`: while it waits for its user. Gives its id.
DWORD EndReportThreadInItsTurn(bool bAsking = false) {
    static bool s_bAsking;
    static DWORD s_endedThread;
    s_bAsking = bAsking;
    s_endedThread = 0;
    KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) {
        s_endedThread = GetCurrentThreadId();
        if (s_bAsking) {
            const CKvWaitForUser user;
            ExitThread(0);
        }
        ExitThread(0);
    });
    REQUIRE(s_endedThread != 0);
    return s_endedThread;
}

constexpr DWORD kNotTheOne = 2, kTurnRefused = 3, kTurnTaken = 4, kUnreported = 5, kReported = 6;
DWORD g_nWantedId;

// On threads until one gets the wanted id, as the system gives it sooner or later: what `routine` gave there;
// kNotTheOne when a thread of another process got the id first.
DWORD RunWithId(DWORD id, LPTHREAD_START_ROUTINE routine) {
    constexpr int kThreadsToTry = 5000, kTriesBetweenLooks = 64;
    g_nWantedId = id;
    DWORD result = kNotTheOne;
    for (int tried = 0; tried < kThreadsToTry && result == kNotTheOne; ++tried) {
        if (tried % kTriesBetweenLooks == 0 && IsThreadIdTakenElsewhere(id))
            return kNotTheOne;
        result = Join(routine);
    }
    return result;
}

// `routine` on the thread that gets the id of a report thread that ended in its turn; `bAsking`: while it
// waited for its user. Another report thread ends when another process took the id of the one before.
DWORD RunWithIdOfEndedReportThread(LPTHREAD_START_ROUTINE routine, bool bAsking = false) {
    constexpr int kReportThreadsToEnd = 5;
    DWORD result = kNotTheOne;
    for (int ended = 0; ended < kReportThreadsToEnd && result == kNotTheOne; ++ended)
        result = RunWithId(EndReportThreadInItsTurn(bAsking), routine);
    return result;
}

DWORD ReportFault() {
    static bool s_bReported;
    s_bReported = false;
    KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) { s_bReported = true; });
    return s_bReported ? kReported : kUnreported;
}

} // namespace

TEST_CASE("a thread with the id of a report thread that ended holding the turn has its faults reported") {
    SUBCASE("at once") {
        CHECK(RunWithIdOfEndedReportThread([](void*) WINAPI -> DWORD {
                  return GetCurrentThreadId() == g_nWantedId ? ReportFault() : kNotTheOne;
              }) == kReported);
    }
    // As after an assertion's report.
    SUBCASE("after it has taken and given back the turn") {
        CHECK(RunWithIdOfEndedReportThread([](void*) WINAPI -> DWORD {
                  if (GetCurrentThreadId() != g_nWantedId)
                      return kNotTheOne;
                  if (!CKvReportTurn().IsHeld())
                      return kTurnRefused;
                  return ReportFault();
              }) == kReported);
    }
}

namespace {

// Holds the turn on a thread of its own and makes no step, until it is let go or gives up after a minute,
// far less than the user's ten; `bAsking`: while it waits for its user.
class CTurnHolder {
public:
    explicit CTurnHolder(bool bAsking) : m_bAsking(bAsking) {
        REQUIRE(WaitForSingleObject(m_holding.Get(), INFINITE) == WAIT_OBJECT_0);
    }
    CTurnHolder(const CTurnHolder&) = delete;
    CTurnHolder& operator=(const CTurnHolder&) = delete;
    ~CTurnHolder() {
        SetEvent(m_letGo.Get());
        WaitForSingleObject(m_thread.Get(), INFINITE);
    }

    // True when it held the turn until then.
    bool LetGo() {
        SetEvent(m_letGo.Get());
        return Join(m_thread) == WAIT_OBJECT_0;
    }

private:
    static DWORD WINAPI Hold(void* parameter) {
        const auto& self = *static_cast<const CTurnHolder*>(parameter);
        const CKvReportTurn turn;
        std::optional<CKvWaitForUser> user;
        if (self.m_bAsking)
            user.emplace();
        SetEvent(self.m_holding.Get());
        return turn.IsHeld() ? WaitForSingleObject(self.m_letGo.Get(), kMinute) : WAIT_FAILED;
    }

    const bool m_bAsking;
    const CZyvHandle m_holding{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const CZyvHandle m_letGo{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const CZyvHandle m_thread{CreateThread(nullptr, 0, Hold, this, 0, nullptr)};
};

} // namespace

namespace {

constexpr DWORD kLeavingFault = 0xE0000003;
std::jmp_buf g_left;

// As a host's __except does, longjmp has the system unwind the frames in between.
EXCEPTION_DISPOSITION LeaveAtFault(EXCEPTION_RECORD* exception, void*, CONTEXT*, void*) {
    if (exception->ExceptionCode == kLeavingFault && !(exception->ExceptionFlags & EXCEPTION_UNWIND))
        std::longjmp(g_left, 1);
    return ExceptionContinueSearch;
}

[[gnu::noinline]] void FaultWhileAsking() {
    const CKvReportTurn turn;
    REQUIRE(turn.IsHeld());
    const CKvWaitForUser user;
    RaiseException(kLeavingFault, 0, 0, nullptr);
}

// A handler further out leaves the calling thread's report while it waits for its user.
void LeaveQuestion() {
    const CKvHandlerRecord host(LeaveAtFault);
    if (setjmp(g_left) == 0)
        FaultWhileAsking();
}

} // namespace

TEST_CASE("the question of a report left in its turn holds no later wait for the turn") {
    SUBCASE("by a report thread that ended") {
        // A thread with its id takes the turn first, and gives it back.
        const bool bAsking = true;
        REQUIRE(RunWithIdOfEndedReportThread(
                    [](void*) WINAPI -> DWORD {
                        if (GetCurrentThreadId() != g_nWantedId)
                            return kNotTheOne;
                        return CKvReportTurn().IsHeld() ? kTurnTaken : kTurnRefused;
                    },
                    bAsking) == kTurnTaken);
    }
    SUBCASE("by a handler further out") {
        LeaveQuestion();
        REQUIRE_FALSE(KvHoldsReportTurn());
    }

    // Then another thread holds the turn: a failure goes on without it after the bound.
    CTurnHolder holder(false);
    CHECK_FALSE(CKvReportTurn().IsHeld());
    CHECK(holder.LetGo());
}

TEST_CASE("a failure under the loader's lock goes on at once while another report waits for its user") {
    static int s_nReports;
    {
        CTurnHolder holder(true);
        {
            const CLoaderLock loader;
            CHECK_FALSE(CKvReportTurn().IsHeld());
            KvReportOnOwnThread(nullptr, [](EXCEPTION_POINTERS*, DWORD) { ++s_nReports; });
        }
        CHECK(holder.LetGo());
    }
    CHECK(s_nReports == 0);

    // A thread that holds the turn already has no wait: it takes it again.
    const CKvReportTurn turn;
    REQUIRE(turn.IsHeld());
    const CLoaderLock loader;
    CHECK(CKvReportTurn().IsHeld());
    CHECK(KvHoldsReportTurn());
}
