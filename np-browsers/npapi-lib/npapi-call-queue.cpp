#include "np-browsers/npapi-lib/npapi-call-queue.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "platform/runtime/KvGuard.h"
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

// If calls are left when the DLL goes, the host never destroyed their instance, and may itself be half gone.
// Destroying them would call it, so they are abandoned.
union AbandonedAtUnload {
    CallList calls{};
    ~AbandonedAtUnload() {}
};

CZyvCritSec g_queueLock;
AbandonedAtUnload g_waiting; // oldest first, which is the order in which browsers ask for them
uintptr_t g_nLastTicket = 0;

// Empty when the call was dropped.
CallList TakeCall(uintptr_t ticket) {
    CallList taken;
    CZyvCritSecLock lock(g_queueLock);
    const auto found = std::ranges::find(g_waiting.calls, ticket, &WaitingCall::ticket);
    if (found != g_waiting.calls.end())
        taken.splice(taken.end(), g_waiting.calls, found);
    return taken;
}

// The browser's way in.
void RunQueuedCall(void* ticket) {
    if (!ticket) {
        ZyvReport(kRunWithoutTicket);
        return;
    }
    KvGuard([&] {
        for (const WaitingCall& waiting : TakeCall(reinterpret_cast<uintptr_t>(ticket)))
            waiting.call();
    });
}

} // namespace

void NPQueueCall(NPP instance, std::function<void()> call) {
    CZyvCritSecLock lock(g_queueLock);
    const uintptr_t ticket = g_nLastTicket = g_nLastTicket % UINTPTR_MAX + 1;
    g_waiting.calls.push_back({ticket, instance, std::move(call)});
    lock.Unlock();
    NPN_PluginThreadAsyncCall(instance, RunQueuedCall, reinterpret_cast<void*>(ticket));
}

void NPDropQueuedCalls(NPP instance) {
    CallList dropped;
    CZyvCritSecLock lock(g_queueLock);
    for (auto next = g_waiting.calls.begin(); next != g_waiting.calls.end();) {
        if (const auto waiting = next++; waiting->instance == instance)
            dropped.splice(dropped.end(), g_waiting.calls, waiting);
    }
}
