#pragma once

#include "np-browsers/npapi-lib/npapi-object.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <memory>
#include <vector>

// A script object that the plug-in thread sets and any thread may call later.
//
// Only the plug-in thread may retain and release, so the holder and the waiting calls share one reference,
// and the last of them always ends on that thread. Release the object before its instance ends; an empty
// holder may be destroyed on any thread.
class CNPSharedObjectRef {
public:
    // For the plug-in thread.
    void Set(const CNPObjectRef& object);
    void Release() { Set({}); }

    // Safe from any thread.
    bool IsEmpty() const;

    // Empty when there is no object, and on any thread but the plug-in's.
    CNPObjectRef GetOnPluginThread() const;

    // Queues a call of the named function, and drops its result. False when there is no object.
    bool InvokeAsync(const CZyvStringA& method, std::vector<NPPlainValue> args) const;

private:
    mutable CZyvCritSec m_lock;
    std::shared_ptr<const CNPObjectRef> m_object;
    DWORD m_pluginThread = 0;
};
