#include "np-browsers/npapi-lib/npapi-scriptable.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "platform/runtime/KvGuard.h"

#include <algorithm>

namespace {

constexpr ZyvAssertSite kNameCountChanged{"npapi-utils", 1187};

constexpr NPVariant kVoid{};

// The browser's result variant may hold anything on entry, so handlers write to one of ours.
bool HandOver(bool bSucceeded, CNPVariant& answer, NPVariant* result) {
    if (result)
        *result = bSucceeded ? answer.Detach() : kVoid;
    return bSucceeded;
}

// Every question of the browser passes through one of these two.

bool AskMethod(NPObject* object, NPIdentifier name, NPOperation operation, CNPArgs args = {},
               NPVariant* result = nullptr) {
    return KvGuard(false, [&] {
        auto* self = static_cast<CNPScriptableObjectBase*>(object);
        CNPVariant answer;
        CNPVariant* wanted = result ? &answer : nullptr;
        return HandOver(self->HandleMethod(name, operation, args, wanted, nullptr, nullptr), answer, result);
    });
}

bool AskProperty(NPObject* object, NPIdentifier name, NPOperation operation, NPVariant* result = nullptr,
                 const NPVariant* value = nullptr) {
    return KvGuard(false, [&] {
        auto* self = static_cast<CNPScriptableObjectBase*>(object);
        CNPVariant answer;
        CNPVariant* wanted = result ? &answer : nullptr;
        const CNPVariant* given = value ? &CNPVariant::View(*value) : nullptr;
        return HandOver(self->HandleProperty(name, operation, wanted, given, nullptr, nullptr), answer,
                        result);
    });
}

// The methods, then the properties. Without a buffer it only counts.
uint32_t ListNames(CNPScriptableObjectBase& object, NPIdentifier* names) {
    uint32_t methods = 0;
    uint32_t properties = 0;
    object.HandleMethod(nullptr, NPOperation::Enumerate, {}, nullptr, names, &methods);
    object.HandleProperty(nullptr, NPOperation::Enumerate, nullptr, nullptr,
                          names ? names + methods : nullptr, &properties);
    return methods + properties;
}

} // namespace

const CNPVariant& CNPArgs::operator[](uint32_t index) const {
    return CNPVariant::View(index < m_args.size() ? m_args[index] : kVoid);
}

bool CNPScriptableObjectBase::SetException(const char* format, ...) {
    CZyvStringA message;
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
    NPN_SetException(this, message);
    return false;
}

bool CNPScriptableObjectBase::CheckArgType(const CNPVariant& arg, NPVariantType expected, int number) {
    return arg.type == expected ||
           SetException("arg %d must be an %s", number, CNPVariant::TypeName(expected));
}

bool CNPScriptableObjectBase::CreateAsResult(NPP instance, NPClass* objectClass, NPVariant* result) {
    return KvGuard(false, [&] {
        NPObject* created = instance && result ? NPN_CreateObject(instance, objectClass) : nullptr;
        if (!created)
            return false;
        *result = {NPVariantType_Object, {.objectValue = created}};
        return true;
    });
}

void CNPScriptableObjectBase::Deallocate(NPObject* object) {
    KvGuard([&] { delete static_cast<CNPScriptableObjectBase*>(object); });
}

bool CNPScriptableObjectBase::HasMethod(NPObject* object, NPIdentifier name) {
    return AskMethod(object, name, NPOperation::Has);
}

bool CNPScriptableObjectBase::Invoke(NPObject* object, NPIdentifier name, const NPVariant* args,
                                     uint32_t count, NPVariant* result) {
    return AskMethod(object, name, NPOperation::Invoke, {args, count}, result);
}

bool CNPScriptableObjectBase::InvokeDefault(NPObject* object, const NPVariant* args, uint32_t count,
                                            NPVariant* result) {
    return Invoke(object, nullptr, args, count, result);
}

bool CNPScriptableObjectBase::HasProperty(NPObject* object, NPIdentifier name) {
    return AskProperty(object, name, NPOperation::Has);
}

bool CNPScriptableObjectBase::GetProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
    return AskProperty(object, name, NPOperation::Get, result);
}

bool CNPScriptableObjectBase::SetProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
    return AskProperty(object, name, NPOperation::Set, nullptr, value);
}

bool CNPScriptableObjectBase::RemoveProperty(NPObject* object, NPIdentifier name) {
    return AskProperty(object, name, NPOperation::Remove);
}

bool CNPScriptableObjectBase::Enumerate(NPObject* object, NPIdentifier** names, uint32_t* count) {
    return KvGuard(false, [&] {
        auto& self = *static_cast<CNPScriptableObjectBase*>(object);
        const uint32_t total = ListNames(self, nullptr);
        if (names) {
            *names = static_cast<NPIdentifier*>(NPN_MemAlloc(total * sizeof(NPIdentifier)));
            if (!*names)
                return false;
            ZyvVerify(ListNames(self, *names) == total, kNameCountChanged);
            // A null identifier, which a browser gives when it has none to spare, would be taken for a name.
            if (std::ranges::count(std::span(*names, total), NPIdentifier{}) != 0) {
                NPN_MemFree(std::exchange(*names, nullptr));
                return false;
            }
        }
        if (count)
            *count = total;
        return true;
    });
}
