#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <functional>
#include <stdexcept>

// Runs a function on a new thread, and waits for its end at the end of the scope: a temporary runs it to
// completion. doctest's checks belong on the test's own thread.
class COtherThread {
public:
    explicit COtherThread(std::function<void()> work)
        : m_work(std::move(work)), m_thread(CreateThread(nullptr, 0, Run, this, 0, nullptr)) {
        if (!m_thread)
            throw std::runtime_error("cannot start a thread");
    }
    ~COtherThread() { WaitForSingleObject(m_thread.Get(), INFINITE); }

    bool EndsWithin(DWORD milliseconds) const {
        return WaitForSingleObject(m_thread.Get(), milliseconds) == WAIT_OBJECT_0;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<COtherThread*>(self)->m_work();
        return 0;
    }

    std::function<void()> m_work;
    CZyvHandle m_thread;
};
