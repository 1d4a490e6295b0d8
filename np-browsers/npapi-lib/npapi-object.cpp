#include "np-browsers/npapi-lib/npapi-object.h"

#include "np-browsers/npapi-lib/npapi-async-call.h"
#include "np-browsers/npapi-lib/npapi-browser.h"
#include "np-browsers/npapi-lib/npapi-call-queue.h"

namespace {

constexpr ZyvAssertSite kAttachWhileHolding{"npapi-utils", 44};
constexpr ZyvAssertSite kCreateWhileHolding{"npapi-utils", 864};
constexpr ZyvAssertSite kInvokeOnNothing{"npapi-utils", 886};
constexpr ZyvAssertSite kInvokeWithArgsOnNothing{"npapi-utils", 891};
constexpr ZyvAssertSite kSetPropertyOnNothing{"npapi-utils", 912};
constexpr ZyvAssertSite kInvokeAsyncOnNothing{"npapi-utils", 1040};

} // namespace

CNPObjectPtr::CNPObjectPtr(NPObject* object) : m_object(object) {
    if (m_object)
        NPN_RetainObject(m_object);
}

void CNPObjectPtr::Release() {
    if (NPObject* old = Detach())
        NPN_ReleaseObject(old);
}

void CNPObjectPtr::Attach(NPObject* object) {
    if (!ZyvVerify(!m_object, kAttachWhileHolding))
        Release();
    m_object = object;
}

bool CNPObjectRef::Create(NPP instance, NPClass* objectClass) {
    if (m_object) {
        ZyvReport(kCreateWhileHolding);
        Release();
    }
    NPObject* object = NPN_CreateObject(instance, objectClass);
    if (!object)
        return false;
    Attach(instance, object);
    return true;
}

void CNPObjectRef::Attach(NPP instance, NPObject* object) {
    Release();
    m_instance = instance;
    m_object.Attach(object);
}

bool CNPObjectRef::Invoke(NPIdentifier method, CNPVariant& result) const {
    return ZyvVerify(bool(*this), kInvokeOnNothing) && Invoke(method, {}, result);
}

bool CNPObjectRef::Invoke(NPIdentifier method, std::span<const CNPVariant> args, CNPVariant& result) const {
    if (!ZyvVerify(bool(*this), kInvokeWithArgsOnNothing))
        return false;
    result.PrepareOut();
    return method && NPN_Invoke(m_instance, Get(), method, args.data(), args.size(), &result);
}

bool CNPObjectRef::SetProperty(NPIdentifier name, const CNPVariant& value) const {
    return ZyvVerify(bool(*this), kSetPropertyOnNothing) && name &&
           NPN_SetProperty(m_instance, Get(), name, &value);
}

void CNPObjectRef::InvokeAsync(NPIdentifier method, std::span<const CNPVariant> args) const {
    if (!ZyvVerify(bool(*this), kInvokeAsyncOnNothing))
        return;
    const auto call = std::make_shared<const CNPAsyncCall>(*this, method, args);
    NPQueueCall(m_instance, [call] { call->Run(); });
}

void CNPObjectRef::InvokeAsync(NPIdentifier method, const NPVariant& arg) const {
    InvokeAsync(method, std::span(&CNPVariant::View(arg), 1));
}

void CNPObjectRef::InvokeAsync(NPIdentifier method, const NPVariant& first, const NPVariant& second) const {
    // Side by side as they are: the queued call makes the only copies, and knows when one fails.
    const NPVariant args[] = {first, second};
    InvokeAsync(method, std::span(&CNPVariant::View(args[0]), std::size(args)));
}
