// The base of objects that we offer to script. Everything here runs on the plug-in thread.
#pragma once

#include "np-browsers/npapi-lib/npapi-plugin-child.h"
#include "np-browsers/npapi-lib/npapi-variant.h"
#include "platform/runtime/KvGuard.h"

#include <new>
#include <span>

// What the browser asks about a method or a property.
enum class NPOperation { Has = 0, Invoke = 1, Get = 2, Set = 3, Remove = 4, Enumerate = 5 };

// The arguments of a script call, which stay the browser's. Those that script left out read as void.
class CNPArgs {
public:
    CNPArgs() = default;
    CNPArgs(const NPVariant* args, uint32_t count) : m_args(args, count) {}

    uint32_t GetCount() const { return m_args.size(); }
    const CNPVariant& operator[](uint32_t index) const;

private:
    std::span<const NPVariant> m_args;
};

// Turns the callbacks of an NPClass into calls of two handlers.
class CNPScriptableObjectBase : public NPObject {
public:
    CNPScriptableObjectBase() : NPObject{} {}
    CNPScriptableObjectBase(const CNPScriptableObjectBase&) = delete;
    CNPScriptableObjectBase& operator=(const CNPScriptableObjectBase&) = delete;
    virtual ~CNPScriptableObjectBase() = default;

    // `result` arrives void. For Enumerate, the handler writes its identifiers to `names` and their number to
    // `nameCount`, each if given.
    virtual bool HandleMethod(NPIdentifier name, NPOperation operation, CNPArgs args, CNPVariant* result,
                              NPIdentifier* names, uint32_t* nameCount) = 0;
    virtual bool HandleProperty(NPIdentifier name, NPOperation operation, CNPVariant* result,
                                const CNPVariant* value, NPIdentifier* names, uint32_t* nameCount) = 0;

protected:
    // Raises an exception in the calling script. Always false, so that a handler can end with it.
    bool SetException(const char* format, ...);
    // Raises one unless the argument has exactly that type. Arguments are numbered from 1.
    bool CheckArgType(const CNPVariant& arg, NPVariantType expected, int number);

    static constexpr NPClass MakeClass(decltype(NPClass::allocate) allocate,
                                       decltype(NPClass::construct) construct) {
        return {kNPClassVersion, allocate,    Deallocate,  Invalidate,     HasMethod, Invoke,   InvokeDefault,
                HasProperty,     GetProperty, SetProperty, RemoveProperty, Enumerate, construct};
    }

    // Answers with a new object of the class. False without an instance.
    static bool CreateAsResult(NPP instance, NPClass* objectClass, NPVariant* result);

private:
    static void Deallocate(NPObject* object);
    static void Invalidate(NPObject*) {}
    static bool HasMethod(NPObject* object, NPIdentifier name);
    static bool Invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t count,
                       NPVariant* result);
    static bool InvokeDefault(NPObject* object, const NPVariant* args, uint32_t count, NPVariant* result);
    static bool HasProperty(NPObject* object, NPIdentifier name);
    static bool GetProperty(NPObject* object, NPIdentifier name, NPVariant* result);
    static bool SetProperty(NPObject* object, NPIdentifier name, const NPVariant* value);
    static bool RemoveProperty(NPObject* object, NPIdentifier name);
    static bool Enumerate(NPObject* object, NPIdentifier** names, uint32_t* count);
};

// Gives `Derived`, which is constructed from its NPP, a class table.
template <typename Derived>
class CNPScriptableObjectImpl : public CNPScriptableObjectBase, public CNPPluginChildObjectT<Derived> {
public:
    static NPClass* GetClass() {
        static constinit NPClass table = MakeClass(Allocate, Construct);
        return &table;
    }

protected:
    explicit CNPScriptableObjectImpl(NPP instance) { this->SetInstance(instance); }

private:
    static NPObject* Allocate(NPP instance, NPClass*) {
        return KvGuard(nullptr, [&] { return new (std::nothrow) Derived(instance); });
    }

    static bool Construct(NPObject* object, const NPVariant*, uint32_t, NPVariant* result) {
        return CreateAsResult(static_cast<Derived*>(object)->GetInstance(), GetClass(), result);
    }
};
