// Work that waits for the plug-in thread.
//
// Browsers differ in what becomes of queued calls when their instance ends: some forget them, which would
// leak whatever they hold, and some still make them. So the calls stay with us, and the browser gets only a
// ticket.
#pragma once

#include "platform/npapi/npapi-types.h"

#include <functional>

// Runs `call` later, at most once, on the plug-in thread, where it is also destroyed. Safe from any thread,
// if the caller sees to it that the instance does not end meanwhile.
void NPQueueCall(NPP instance, std::function<void()> call);

// Destroys the instance's waiting calls without running them. For the plug-in thread, as the instance ends.
void NPDropQueuedCalls(NPP instance);
