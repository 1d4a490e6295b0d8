#include "np-browsers/npapi-lib/npapi-shared-object.h"

#include "np-browsers/npapi-lib/npapi-async-call.h"
#include "np-browsers/npapi-lib/npapi-call-queue.h"

void CNPSharedObjectRef::Set(const CNPObjectRef& object) {
    // After the swap this is the old object, whose release may run script and so has to follow the guard's.
    auto other = object ? std::make_shared<const CNPObjectRef>(object) : nullptr;
    CZyvCritSecLock lock(m_lock);
    m_object.swap(other);
    m_pluginThread = GetCurrentThreadId();
}

bool CNPSharedObjectRef::IsEmpty() const {
    CZyvCritSecLock lock(m_lock);
    return !m_object;
}

CNPObjectRef CNPSharedObjectRef::GetOnPluginThread() const {
    CZyvCritSecLock lock(m_lock);
    return m_object && m_pluginThread == GetCurrentThreadId() ? *m_object : CNPObjectRef();
}

bool CNPSharedObjectRef::InvokeAsync(const CZyvStringA& method, std::vector<NPPlainValue> args) const {
    // While the lock is held, the holder keeps its share and the instance cannot end.
    CZyvCritSecLock lock(m_lock);
    if (!m_object)
        return false;
    NPQueueCall(m_object->GetInstance(), [object = m_object, method, args = std::move(args)] {
        CNPAsyncCall(*object, method, args).Run();
    });
    return true;
}
