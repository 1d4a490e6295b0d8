// The link from an object to the plug-in instance that it belongs to.
#pragma once

#include "platform/npapi/npapi-types.h"
#include "zyv-lib/portable/diag/zyv-assert.h"

template <typename Derived>
class CNPPluginChildObjectT {
public:
    NPP GetInstance() const { return m_instance; }

    // An object never moves to another instance.
    void SetInstance(NPP instance) {
        if (ZyvVerify(!m_instance || m_instance == instance, kSecondInstance))
            m_instance = instance;
    }

protected:
    // For an object that outlives its instance.
    void ForgetInstance() { m_instance = nullptr; }

private:
    static constexpr ZyvAssertSite kSecondInstance{"npapi-utils", 436};

    NPP m_instance = nullptr;
};

// For a child object whose instance keeps a `Plugin` as its data.
template <typename Derived, typename Plugin>
class CNPPluginObjectGetterImpT {
public:
    // Only while the instance lives.
    Plugin* GetPlugin() const {
        const NPP instance = static_cast<const Derived*>(this)->GetInstance();
        return ZyvVerify(instance != nullptr, kNoInstance) ? static_cast<Plugin*>(instance->pdata) : nullptr;
    }

private:
    static constexpr ZyvAssertSite kNoInstance{"npapi-utils", 443};
};
