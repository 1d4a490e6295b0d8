/*
 * Arms a one-shot timer for the object's lifetime, whose callback interrupts the engine if it
 * comes first.
 */
#include "zyv-lib/net/proxy/zyv-script-watch.h"

CZyvScriptWatch::CZyvScriptWatch(IActiveScript* engine, DWORD milliseconds) : m_engine(engine) {
    if (!CreateTimerQueueTimer(&m_timer, nullptr, &Fire, this, milliseconds, 0, WT_EXECUTEONLYONCE))
        m_timer = nullptr;
}

CZyvScriptWatch::~CZyvScriptWatch() {
    if (m_timer)
        DeleteTimerQueueTimer(nullptr, m_timer, INVALID_HANDLE_VALUE);
}

void CALLBACK CZyvScriptWatch::Fire(void* self, BOOLEAN) {
    auto* watch = static_cast<CZyvScriptWatch*>(self);
    // Set before the interruption, so that HasFired is already true when the interrupted call
    // returns.
    InterlockedExchange(&watch->m_fired, 1);
    watch->m_engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0);
}
