#include "zyv-lib/windows/ZyvLocks.h"

#include "tests/support/assert-recorder.h"
#include "stand-ins/common/thread.h"
#include "zyv-lib/windows/KvLock.h"

#include <doctest/doctest.h>

#include <optional>

namespace {

constexpr DWORD kBlockedMs = 100;
constexpr DWORD kPatienceMs = 20000;

std::wstring PrivateName() {
    return L"kv-test-lock-" + std::to_wstring(GetCurrentProcessId());
}

} // namespace

TEST_CASE("a guard keeps other threads out, and unlocking it twice leaves once") {
    CZyvCritSec section;
    CZyvCritSecLock outer(section);
    {
        CZyvCritSecLock inner(section);
        inner.Unlock();
        inner.Unlock();
    }
    const standin::CThread other([&] { CZyvCritSecLock lock(section); });
    CHECK_FALSE(other.EndsWithin(kBlockedMs));
    outer.Unlock();
    CHECK(other.EndsWithin(kPatienceMs));
}

TEST_CASE("a static section locks only between its construction and its destruction") {
    alignas(CZyvStaticCritSec) static std::byte storage[sizeof(CZyvStaticCritSec)];
    auto& section = *reinterpret_cast<CZyvStaticCritSec*>(storage);
    const auto letsOthersIn = [&](DWORD milliseconds) {
        std::optional<CZyvStaticCritSecLock> held(section);
        const standin::CThread other([&] { CZyvStaticCritSecLock lock(section); });
        const bool bEnded = other.EndsWithin(milliseconds);
        held.reset();
        return bEnded;
    };
    CHECK(letsOthersIn(kPatienceMs));
    std::construct_at(&section);
    CHECK_FALSE(letsOthersIn(kBlockedMs));
    std::destroy_at(&section);
    CHECK(letsOthersIn(kPatienceMs));
}

TEST_CASE("locks of one name exclude each other, and one whose owner died can be taken") {
    KvLock mine(true, PrivateName().c_str(), nullptr, 0);
    KvLock theirs(false, PrivateName().c_str(), nullptr, 0);
    bool bTaken = true;
    const auto takeAndDie = [&] { bTaken = theirs.Lock(0); };

    standin::CThread{takeAndDie};
    CHECK_FALSE(bTaken);
    CHECK(mine.Unlock());
    CHECK_FALSE(mine.Unlock());
    standin::CThread{takeAndDie};
    CHECK(bTaken);
    CHECK(mine.Lock(kPatienceMs));
}

TEST_CASE("a lock whose name belongs to another kind of object is an unnamed one") {
    const CZyvHandle event(CreateEventW(nullptr, TRUE, FALSE, PrivateName().c_str()));
    KvLock lock(true, PrivateName().c_str(), nullptr, 0);
    CHECK(lock.IsUnnamedFallback());
    CHECK(lock.IsValid());
    CHECK(lock.Unlock());
}

TEST_CASE("a negative lock level is a fatal assertion") {
    const CAssertRecorder asserts(true);
    CHECK_THROWS_AS(KvLock(false, nullptr, nullptr, -1), CZyvAssertException*);
}

TEST_CASE("the product's two mutexes exist from load on, unowned") {
    for (const std::wstring name : {L"Interprocess", L"Hook"}) {
        const std::wstring fullName = L"{C4E7F019-8B26-4D5A-9E31-7F2A6B8C0D93} " + name;
        const CZyvHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, fullName.c_str()));
        REQUIRE(mutex.IsValid());
        CHECK_FALSE(ReleaseMutex(mutex.Get()));
    }
}
