#include "stand-ins/browser/runtime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace standin {
namespace {

constexpr std::uint16_t kBrowserVersion = 27;

// New and freed blocks are filled, so that neither reads as a valid text or pointer.
constexpr int kNewFill = 0xCD;
constexpr int kFreedFill = 0xDD;

constinit CRuntime* g_pRuntime = nullptr;

// Gives a member of the current runtime the form of a table entry.
template <auto kMember, typename Result, typename... Args>
void Bind(Result (*&entry)(Args...)) {
    entry = [](Args... args) { return (CRuntime::Current().*kMember)(args...); };
}

void UnexpectedEntry() {
    CRuntime::Current().ReportFault("a browser function that the plug-in has no use for was called");
}

} // namespace

CRuntime::CRuntime() {
    if (g_pRuntime)
        throw std::logic_error("only one stand-in browser can run at a time");
    g_pRuntime = this;
}

CRuntime::~CRuntime() {
    g_pRuntime = nullptr;
}

CRuntime& CRuntime::Current() {
    return *g_pRuntime;
}

NPNetscapeFuncs& CRuntime::Functions() {
    static NPNetscapeFuncs functions = MakeFunctions();
    return functions;
}

NPNetscapeFuncs CRuntime::MakeFunctions() {
    std::array<NPUnusedEntry, sizeof(NPNetscapeFuncs) / sizeof(NPUnusedEntry)> entries;
    entries.fill(UnexpectedEntry);

    auto table = std::bit_cast<NPNetscapeFuncs>(entries);
    table.size = sizeof table;
    table.version = kBrowserVersion;
    Bind<&CRuntime::MemAlloc>(table.memalloc);
    Bind<&CRuntime::MemFree>(table.memfree);
    Bind<&CRuntime::GetStringIdentifier>(table.getstringidentifier);
    Bind<&CRuntime::Utf8FromIdentifier>(table.utf8fromidentifier);
    Bind<&CRuntime::CreateObject>(table.createobject);
    Bind<&CRuntime::RetainObject>(table.retainobject);
    Bind<&CRuntime::ReleaseObject>(table.releaseobject);
    Bind<&CRuntime::Invoke>(table.invoke);
    Bind<&CRuntime::SetProperty>(table.setproperty);
    Bind<&CRuntime::ReleaseVariantValue>(table.releasevariantvalue);
    Bind<&CRuntime::SetException>(table.setexception);
    Bind<&CRuntime::PluginThreadAsyncCall>(table.pluginthreadasynccall);
    return table;
}

const std::string& CRuntime::NameOf(NPIdentifier identifier) {
    return *static_cast<const std::string*>(identifier);
}

NPP CRuntime::OpenInstance() {
    void* page = VirtualAlloc(nullptr, sizeof(NPInstance), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!page)
        throw std::bad_alloc();
    m_instancePages.emplace_back(page);

    const CZyvCritSecLock lock(m_lock);
    return *m_instances.insert(static_cast<NPP>(page)).first;
}

void CRuntime::CloseInstance(NPP instance) {
    {
        const CZyvCritSecLock lock(m_lock);
        m_instances.erase(instance);
        std::erase_if(m_queue, [&](const QueuedCall& call) { return call.instance == instance; });
    }
    // A copy, because invalidating one object may release others.
    for (const auto& [object, owner] : std::map(m_objects)) {
        if (owner == instance && m_objects.contains(object))
            object->objectClass->invalidate(object);
    }
    VirtualFree(instance, sizeof(NPInstance), MEM_DECOMMIT);
}

NPObject* CRuntime::CreatePageObject(NPClass& objectClass) {
    return Allocate(nullptr, objectClass);
}

size_t CRuntime::RunQueuedCalls() {
    CZyvCritSecLock countLock(m_lock);
    const size_t waiting = m_queue.size();
    countLock.Unlock();

    size_t done = 0;
    for (; done < waiting; ++done) {
        CZyvCritSecLock lock(m_lock);
        if (m_queue.empty())
            break;
        const QueuedCall call = m_queue.front();
        m_queue.pop_front();
        lock.Unlock();
        call.callback(call.data);
    }
    return done;
}

std::vector<std::string> CRuntime::ExchangeExceptions(std::vector<std::string> exceptions) {
    return std::exchange(m_exceptions, std::move(exceptions));
}

void CRuntime::ReportLeaks() {
    const auto report = [this](size_t count, const char* what) {
        if (count != 0)
            ReportFault(std::to_string(count) + what);
    };
    const size_t pageObjects =
        std::ranges::count_if(m_objects, [](const auto& entry) { return !entry.second; });
    report(m_instances.size(), " instance(s) never destroyed");
    report(pageObjects, " page object(s) leaked");
    report(m_objects.size() - pageObjects, " plug-in object(s) leaked");
    report(m_blocks.size(), " block(s) of browser memory leaked");
}

void CRuntime::ReportFault(std::string text) {
    const CZyvCritSecLock lock(m_lock);
    if (std::ranges::find(m_faults, text) == m_faults.end())
        m_faults.push_back(std::move(text));
}

std::vector<std::string> CRuntime::TakeFaults() {
    const CZyvCritSecLock lock(m_lock);
    return std::exchange(m_faults, {});
}

bool CRuntime::Expect(bool bCondition, const char* function, const char* complaint) {
    if (!bCondition)
        ReportFault(std::string(function) + " " + complaint);
    return bCondition;
}

bool CRuntime::CheckThread(const char* function) {
    return Expect(GetCurrentThreadId() == m_thread, function, "from another thread");
}

bool CRuntime::CheckInstance(const char* function, NPP instance) {
    const CZyvCritSecLock lock(m_lock);
    return Expect(m_instances.contains(instance), function, "on an instance that is not alive");
}

bool CRuntime::CheckObject(const char* function, NPObject* object) {
    return CheckThread(function) &&
           Expect(m_objects.contains(object), function, "of an object that is not alive");
}

// The three functions that hand something out do so on the wrong thread too: a null answer would turn the
// fault into a crash that says less.
void* CRuntime::MemAlloc(std::uint32_t size) {
    CheckThread("NPN_MemAlloc");
    if (++m_allocations == m_failingAllocation)
        return nullptr;
    return AllocateOwn(size);
}

void* CRuntime::AllocateOwn(std::uint32_t size) {
    void* memory = std::memset(new char[size], kNewFill, size);
    m_blocks[memory] = size;
    return memory;
}

void CRuntime::FailAllocation(size_t number) {
    m_allocations = 0;
    m_failingAllocation = number;
}

NPIdentifier CRuntime::GetStringIdentifier(const char* name) {
    CheckThread("NPN_GetStringIdentifier");
    return m_lostNames.contains(name) ? nullptr : IdentifierOf(name);
}

NPIdentifier CRuntime::IdentifierOf(const std::string& name) {
    // A plug-in may keep identifiers for the life of the process.
    static std::set<std::string> names;
    return const_cast<std::string*>(&*names.insert(name).first);
}

char* CRuntime::Utf8FromIdentifier(NPIdentifier identifier) {
    if (!Expect(identifier, "NPN_UTF8FromIdentifier", "of a null identifier"))
        return nullptr;
    const std::string& name = NameOf(identifier);
    return std::strcpy(static_cast<char*>(AllocateOwn(name.size() + 1)), name.c_str());
}

void CRuntime::MemFree(void* memory) {
    if (!CheckThread("NPN_MemFree") || !memory)
        return;
    const auto block = m_blocks.extract(memory);
    if (!Expect(!block.empty(), "NPN_MemFree", "of a block that is not alive"))
        return;
    std::fill_n(static_cast<volatile char*>(memory), block.mapped(), static_cast<char>(kFreedFill));
    delete[] static_cast<char*>(memory);
}

NPObject* CRuntime::Allocate(NPP owner, NPClass& objectClass) {
    NPObject* object = objectClass.allocate(owner, &objectClass);
    if (object) {
        *object = {&objectClass, 1};
        m_objects[object] = owner;
    }
    return object;
}

NPObject* CRuntime::CreateObject(NPP instance, NPClass* objectClass) {
    const bool bAllowed = CheckThread("NPN_CreateObject") && CheckInstance("NPN_CreateObject", instance);
    return bAllowed ? Allocate(instance, *objectClass) : nullptr;
}

NPObject* CRuntime::RetainObject(NPObject* object) {
    if (CheckObject("NPN_RetainObject", object))
        ++object->referenceCount;
    return object;
}

void CRuntime::ReleaseObject(NPObject* object) {
    if (CheckObject("NPN_ReleaseObject", object) && --object->referenceCount == 0)
        Deallocate(object);
}

void CRuntime::Deallocate(NPObject* object) {
    m_objects.erase(object);
    object->objectClass->deallocate(object);
}

bool CRuntime::Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args,
                      std::uint32_t count, NPVariant* result) {
    if (!CheckObject("NPN_Invoke", object) || !CheckInstance("NPN_Invoke", instance) ||
        !Expect(method, "NPN_Invoke", "with a null identifier"))
        return false;
    *result = {};
    RetainObject(object);
    const bool bSucceeded = object->objectClass->invoke(object, method, args, count, result);
    Expect(object->referenceCount > 1, "NPN_Invoke", "of an object that was released during the call");
    ReleaseObject(object);
    return bSucceeded;
}

bool CRuntime::SetProperty(NPP instance, NPObject* object, NPIdentifier name, const NPVariant* value) {
    return CheckObject("NPN_SetProperty", object) && CheckInstance("NPN_SetProperty", instance) &&
           Expect(name, "NPN_SetProperty", "with a null identifier") &&
           object->objectClass->setProperty(object, name, value);
}

void CRuntime::ReleaseVariantValue(NPVariant* variant) {
    if (!CheckThread("NPN_ReleaseVariantValue"))
        return;
    const NPVariant old = std::exchange(*variant, {});
    if (old.type == NPVariantType_String)
        MemFree(const_cast<char*>(old.value.stringValue.utf8Characters));
    else if (old.type == NPVariantType_Object)
        ReleaseObject(old.value.objectValue);
}

void CRuntime::SetException(NPObject* object, const char* message) {
    if (CheckObject("NPN_SetException", object))
        m_exceptions.emplace_back(message);
}

void CRuntime::PluginThreadAsyncCall(NPP instance, NPAsyncCallback callback, void* data) {
    const CZyvCritSecLock lock(m_lock);
    if (CheckInstance("NPN_PluginThreadAsyncCall", instance))
        m_queue.push_back({instance, callback, data});
}

} // namespace standin
