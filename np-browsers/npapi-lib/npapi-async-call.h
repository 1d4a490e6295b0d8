#pragma once

#include "np-browsers/npapi-lib/npapi-object.h"
#include "zyv-lib/portable/coll/zyv-array.h"

// A call of a script function, with its own copies of target and arguments. For the plug-in thread.
class CNPAsyncCall {
public:
    CNPAsyncCall(const CNPObjectRef& target, NPIdentifier method, std::span<const CNPVariant> args);
    CNPAsyncCall(const CNPObjectRef& target, const char* method, std::span<const NPPlainValue> args);

    // False when the browser refuses the call, and without asking it when it had no memory for a copy of an
    // argument or no identifier for the name: script never sees a text emptied on the way.
    bool Invoke(CNPVariant& result) const;
    // The same for a queued call, whose outcome nobody waits for.
    void Run() const;

private:
    CNPObjectRef m_target;
    NPIdentifier m_method;
    CZyvArray<CNPVariant> m_args;
    bool m_bCopied = true;
};
