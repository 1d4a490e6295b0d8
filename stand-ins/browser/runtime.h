// The browser's side of NPAPI: the NPN_* functions and the books they keep.
#pragma once

#include "platform/npapi/npapi-tables.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace standin {

// It is strict where real browsers crash or leak in silence. These are faults: a call from another thread
// (but NPN_PluginThreadAsyncCall), a call on a destroyed instance, an object or a block that is used or
// freed but not alive, and whatever is still alive at the end.
//
// One runtime exists at a time. The thread that makes it is the plug-in thread.
class CRuntime {
public:
    CRuntime();
    ~CRuntime();

    static CRuntime& Current();

    // The table for NP_Initialize. The stand-in browser makes its own calls through it too.
    static NPNetscapeFuncs& Functions();

    static const std::string& NameOf(NPIdentifier identifier);

    NPP OpenInstance();

    // Drops the instance's queued calls and invalidates its objects. From here on, touching its record is a
    // memory fault.
    void CloseInstance(NPP instance);

    // Makes an object of the page's, which belongs to no instance.
    NPObject* CreatePageObject(NPClass& objectClass);

    // Ends an object whatever its count, as browsers do with those of a page that closes.
    void Deallocate(NPObject* object);

    // A shortage that a test plans. Of the plug-in's NPN_MemAlloc calls from now on, the one with this number
    // (counting from 1) answers null; 0 plans none. Either way the count starts again.
    void FailAllocation(size_t number);
    // The plug-in's NPN_MemAlloc calls since the last plan.
    size_t CountAllocations() const { return m_allocations; }
    // From now on NPN_GetStringIdentifier answers null for these names.
    void FailIdentifiers(std::set<std::string> names) { m_lostNames = std::move(names); }

    // The browser's own memory and identifiers, for its script values. No shortage touches them.
    void* AllocateOwn(std::uint32_t size);
    static NPIdentifier IdentifierOf(const std::string& name);

    // Runs the calls that are queued now, not those that they queue in turn. Returns how many.
    size_t RunQueuedCalls();

    // Replaces the list of script exceptions raised so far and returns the old one.
    std::vector<std::string> ExchangeExceptions(std::vector<std::string> exceptions);

    // Reports every instance, object and block that is still alive.
    void ReportLeaks();

    // These two are safe from any thread.
    void ReportFault(std::string text);
    std::vector<std::string> TakeFaults();

private:
    struct QueuedCall {
        NPP instance;
        NPAsyncCallback callback;
        void* data;
    };

    static void FreePage(void* page) { VirtualFree(page, 0, MEM_RELEASE); }
    static NPNetscapeFuncs MakeFunctions();

    // Each of these reports a fault of `function` unless it answers true.
    bool Expect(bool bCondition, const char* function, const char* complaint);
    bool CheckThread(const char* function);
    bool CheckInstance(const char* function, NPP instance);
    bool CheckObject(const char* function, NPObject* object);

    void* MemAlloc(std::uint32_t size);
    void MemFree(void* memory);
    NPIdentifier GetStringIdentifier(const char* name);
    char* Utf8FromIdentifier(NPIdentifier identifier);
    NPObject* CreateObject(NPP instance, NPClass* objectClass);
    NPObject* RetainObject(NPObject* object);
    void ReleaseObject(NPObject* object);
    bool Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args,
                std::uint32_t count, NPVariant* result);
    bool SetProperty(NPP instance, NPObject* object, NPIdentifier name, const NPVariant* value);
    void ReleaseVariantValue(NPVariant* variant);
    void SetException(NPObject* object, const char* message);
    void PluginThreadAsyncCall(NPP instance, NPAsyncCallback callback, void* data);

    NPObject* Allocate(NPP owner, NPClass& objectClass);

    const DWORD m_thread = GetCurrentThreadId();
    std::unordered_map<void*, std::uint32_t> m_blocks; // with their sizes
    std::map<NPObject*, NPP> m_objects;                // with their instances
    std::vector<CZyvHolder<void*, FreePage>> m_instancePages;
    std::vector<std::string> m_exceptions;
    size_t m_allocations = 0;
    size_t m_failingAllocation = 0;
    std::set<std::string> m_lostNames;

    CZyvCritSec m_lock; // guards the rest
    std::set<NPP> m_instances;
    std::deque<QueuedCall> m_queue;
    std::vector<std::string> m_faults;
};

} // namespace standin
