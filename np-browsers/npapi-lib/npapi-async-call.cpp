#include "np-browsers/npapi-lib/npapi-async-call.h"

#include "np-browsers/npapi-lib/npapi-browser.h"

CNPAsyncCall::CNPAsyncCall(const CNPObjectRef& target, NPIdentifier method, std::span<const CNPVariant> args)
    : m_target(target), m_method(method) {
    for (const CNPVariant& arg : args) {
        CNPVariant copy;
        m_bCopied &= copy.Assign(arg);
        m_args.Add(std::move(copy));
    }
}

CNPAsyncCall::CNPAsyncCall(const CNPObjectRef& target, const char* method, std::span<const NPPlainValue> args)
    : m_target(target), m_method(NPN_GetStringIdentifier(method)) {
    for (const NPPlainValue& arg : args) {
        CNPVariant copy;
        m_bCopied &= copy.SetPlain(arg);
        m_args.Add(std::move(copy));
    }
}

bool CNPAsyncCall::Invoke(CNPVariant& result) const {
    return m_bCopied && m_target.Invoke(m_method, m_args, result);
}

void CNPAsyncCall::Run() const {
    CNPVariant dropped;
    Invoke(dropped);
}
