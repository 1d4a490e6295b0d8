// What the C++ runtime linked into this module keeps for the module's lifetime, given back when it is freed.
#pragma once

// Frees the reserve from which the runtime builds exceptions once the heap is full. Call it only from the
// module's own unload, on the unloading thread, after the last call into the module has returned: no
// exception may be thrown in this module afterwards. That holds the module's static destructors too, which
// run after DllMain's process detach: by then the runtime has torn down the threads' exception state, and a
// throw would write to freed memory even with the reserve kept.
void KvReleaseRuntimeReserve();
