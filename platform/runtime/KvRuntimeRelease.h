// What the C++ runtime linked into this module keeps for the module's lifetime, given back when it is freed.
#pragma once

// Frees the reserve from which the runtime builds exceptions once the heap is full. Call it only from the
// module's own unload, on the unloading thread, after the last call into the module has returned: no
// exception may be thrown in this module afterwards.
void KvReleaseRuntimeReserve();
