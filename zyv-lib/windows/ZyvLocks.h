// Critical sections and their scoped guards. A thread may enter a section that it already holds.
#pragma once

#include <windows.h>

#include <utility>

// A section for code that may run before the global objects are built or after they are destroyed: it is a
// global whose flag is clear at those times, and its guard then does not lock.
class CZyvStaticCritSec {
public:
    CZyvStaticCritSec() {
        InitializeCriticalSection(&m_section);
        m_bInitialized = true;
    }
    CZyvStaticCritSec(const CZyvStaticCritSec&) = delete;
    CZyvStaticCritSec& operator=(const CZyvStaticCritSec&) = delete;
    ~CZyvStaticCritSec() {
        m_bInitialized = false;
        DeleteCriticalSection(&m_section);
    }

private:
    friend class CZyvStaticCritSecLock;

    CRITICAL_SECTION m_section;
    volatile bool m_bInitialized; // Volatile, or the compiler drops the destructor's store as dead.
};

class CZyvStaticCritSecLock {
public:
    explicit CZyvStaticCritSecLock(CZyvStaticCritSec& lock) : m_lock(lock) {
        if (m_lock.m_bInitialized)
            EnterCriticalSection(&m_lock.m_section);
    }
    CZyvStaticCritSecLock(const CZyvStaticCritSecLock&) = delete;
    CZyvStaticCritSecLock& operator=(const CZyvStaticCritSecLock&) = delete;
    ~CZyvStaticCritSecLock() {
        if (m_lock.m_bInitialized)
            LeaveCriticalSection(&m_lock.m_section);
    }

private:
    CZyvStaticCritSec& m_lock;
};

// The ordinary lock object.
class CZyvCritSec {
public:
    CZyvCritSec() { InitializeCriticalSection(&m_section); }
    CZyvCritSec(const CZyvCritSec&) = delete;
    CZyvCritSec& operator=(const CZyvCritSec&) = delete;
    ~CZyvCritSec() { DeleteCriticalSection(&m_section); }

    // For the rare owner that cannot use a guard.
    void Enter() {
        EnterCriticalSection(&m_section);
        m_bHeld = true;
    }
    void Leave() {
        m_bHeld = false;
        LeaveCriticalSection(&m_section);
    }

private:
    bool m_bHeld = false;
    CRITICAL_SECTION m_section;
};

class CZyvCritSecLock {
public:
    explicit CZyvCritSecLock(CZyvCritSec& lock) : m_lock(lock) { m_lock.Enter(); }
    CZyvCritSecLock(const CZyvCritSecLock&) = delete;
    CZyvCritSecLock& operator=(const CZyvCritSecLock&) = delete;
    ~CZyvCritSecLock() { Unlock(); }

    // Leaves the section early; further calls do nothing.
    void Unlock() {
        if (std::exchange(m_bHeld, false))
            m_lock.Leave();
    }

private:
    CZyvCritSec& m_lock;
    bool m_bHeld = true;
};
