#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <functional>
#include <stdexcept>

namespace standin {

// Runs a function on a new thread. The destructor waits for it to end.
class CThread {
public:
    explicit CThread(std::function<void()> work)
        : m_work(std::move(work)), m_thread(CreateThread(nullptr, 0, Run, this, 0, nullptr)) {
        if (!m_thread)
            throw std::runtime_error("cannot start a thread");
    }
    ~CThread() { WaitForSingleObject(m_thread.Get(), INFINITE); }

    bool EndsWithin(DWORD milliseconds) const {
        return WaitForSingleObject(m_thread.Get(), milliseconds) == WAIT_OBJECT_0;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<CThread*>(self)->m_work();
        return 0;
    }

    const std::function<void()> m_work;
    const CZyvHandle m_thread;
};

// Runs a function on a new thread and waits for it.
inline void RunOnOtherThread(std::function<void()> work) {
    const CThread thread(std::move(work));
}

} // namespace standin
