// Owners of references to script objects. For the plug-in thread; other threads use CNPSharedObjectRef.
#pragma once

#include "np-browsers/npapi-lib/npapi-variant.h"

#include <span>

// One counted reference to a script object.
class CNPObjectPtr {
public:
    CNPObjectPtr() = default;
    // Adds a reference; Attach takes over the caller's instead.
    CNPObjectPtr(NPObject* object);
    CNPObjectPtr(const CNPObjectPtr& other) : CNPObjectPtr(other.m_object) {}
    CNPObjectPtr(CNPObjectPtr&& other) noexcept : m_object(other.Detach()) {}
    ~CNPObjectPtr() { Release(); }

    CNPObjectPtr& operator=(CNPObjectPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    NPObject* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void Release();
    // Only while nothing is held.
    void Attach(NPObject* object);
    // Hands the reference to the caller.
    NPObject* Detach() { return std::exchange(m_object, nullptr); }

private:
    NPObject* m_object = nullptr;
};

// A script object together with the instance through which it is called.
// Calling an empty one is a programming error.
class CNPObjectRef {
public:
    CNPObjectRef() = default;
    CNPObjectRef(NPP instance, NPObject* object) : m_instance(instance), m_object(object) {}
    // Holds no object when the value is of another type.
    CNPObjectRef(NPP instance, const CNPVariant& value)
        : CNPObjectRef(instance, value.type == NPVariantType_Object ? value.value.objectValue : nullptr) {}

    NPP GetInstance() const { return m_instance; }
    NPObject* Get() const { return m_object.Get(); }
    explicit operator bool() const { return m_instance && m_object; }

    // Has the browser make a new object of the class.
    bool Create(NPP instance, NPClass* objectClass);
    // Takes over the caller's reference.
    void Attach(NPP instance, NPObject* object);
    // Keeps the instance.
    void Release() { m_object.Release(); }
    // For an object that the host has already ended: lets go of it without a call into the browser.
    void Abandon() { m_object.Detach(); }

    // A null identifier, which a browser gives when it has none to spare, fails without a call.
    bool Invoke(NPIdentifier method, CNPVariant& result) const;
    bool Invoke(NPIdentifier method, std::span<const CNPVariant> args, CNPVariant& result) const;
    bool SetProperty(NPIdentifier name, const CNPVariant& value) const;

    // Calls a script function later. The arguments are copied, and the result is dropped. Without memory for
    // a copy the call is never made.
    void InvokeAsync(NPIdentifier method, std::span<const CNPVariant> args) const;
    void InvokeAsync(NPIdentifier method, const NPVariant& arg) const;
    void InvokeAsync(NPIdentifier method, const NPVariant& first, const NPVariant& second) const;

private:
    NPP m_instance = nullptr;
    CNPObjectPtr m_object;
};
