// Counts the users of this DLL, and can pin it in memory for them. Safe from any thread.
#pragma once

// With `bLoad`, loads the DLL's own file once more, and tells whether that worked. `tag` names the user in
// the log.
bool KvLockModuleInMemory(bool bLoad, const void* tag);

// With `bFree`, undoes one such load. The last user keeps both its count and its load, since it would
// otherwise unload the code that it is running; only then is the answer true.
bool KvUnlockModule(bool bFree, const void* tag);
