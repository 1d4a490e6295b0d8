// The loader's lock, which a thread holds while it loads a DLL, runs a DLL's start or end, or starts or ends
// a thread. A thread that holds it must not wait for one that may need it.
#pragma once

// Whether the calling thread holds it. Safe from any thread; takes nothing.
bool KvOwnsLoaderLock();
