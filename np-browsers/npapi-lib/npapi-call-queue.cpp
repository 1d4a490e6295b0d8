#include "np-browsers/npapi-lib/npapi-call-queue.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <algorithm>
#include <list>

namespace {

constexpr ZyvAssertSite kRunWithoutTicket{"npapi-utils", 1018};

struct WaitingCall {
    uintptr_t ticket;
    NPP instance;
    std::function<void()> call;
};

// Calls move in and out by splicing, so none is run or destroyed under the lock.
using CallList = std::list<WaitingCall>;

CZyvCritSec g_queueLock;
CallList g_waitingCalls; // oldest first, which is the order in which browsers ask for them
uintptr_t g_nLastTicket = 0;

// Empty when the call was dropped.
CallList TakeCall(uintptr_t ticket) {
    CallList taken;
    CZyvCritSecLock lock(g_queueLock);
    const auto found = std::ranges::find(g_waitingCalls, ticket, &WaitingCall::ticket);
    if (found != g_waitingCalls.end())
        taken.splice(taken.end(), g_waitingCalls, found);
    return taken;
}

// The browser's way in.
void RunQueuedCall(void* ticket) {
    if (!ticket) {
        ZyvReport(kRunWithoutTicket);
        return;
    }
    for (const WaitingCall& waiting : TakeCall(reinterpret_cast<uintptr_t>(ticket)))
        waiting.call();
}

} // namespace

void NPQueueCall(NPP instance, std::function<void()> call) {
    CZyvCritSecLock lock(g_queueLock);
    const uintptr_t ticket = g_nLastTicket = g_nLastTicket % UINTPTR_MAX + 1;
    g_waitingCalls.push_back({ticket, instance, std::move(call)});
    lock.Unlock();
    NPN_PluginThreadAsyncCall(instance, RunQueuedCall, reinterpret_cast<void*>(ticket));
}

void NPDropQueuedCalls(NPP instance) {
    CallList dropped;
    CZyvCritSecLock lock(g_queueLock);
    for (auto next = g_waitingCalls.begin(); next != g_waitingCalls.end();) {
        if (const auto waiting = next++; waiting->instance == instance)
            dropped.splice(dropped.end(), g_waitingCalls, waiting);
    }
}
