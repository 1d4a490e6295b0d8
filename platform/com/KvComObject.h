// The base of our COM objects: reference count and interface map.
//
//     class CSite final : public CKvComObject<IServiceProvider, IOleWindow> {
//         STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
//             return KvQueryInterface({As<IServiceProvider>(), As<IOleWindow>()}, iid, result);
//         }
//     };
//     const CZyvComPtr<CSite> site = KvCreateComObject<CSite>();
#pragma once

#include "platform/runtime/KvGuard.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>
#include <unknwn.h>

#include <initializer_list>
#include <new>
#include <utility>

// One row of an interface map.
struct KvInterfaceEntry {
    const IID& iid;
    IUnknown* part;
};

// QueryInterface over an interface map. The first row is also the object's IUnknown.
inline HRESULT KvQueryInterface(std::initializer_list<KvInterfaceEntry> map, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    for (const KvInterfaceEntry& entry : map) {
        if (iid == entry.iid || iid == __uuidof(IUnknown)) {
            entry.part->AddRef();
            *result = entry.part;
            return S_OK;
        }
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

// A heap object that implements `Parts` and dies with its last reference, on whichever thread drops that.
template <typename... Parts>
class CKvComObject : public Parts... {
public:
    CKvComObject(const CKvComObject&) = delete;
    CKvComObject& operator=(const CKvComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override = 0;
    STDMETHODIMP_(ULONG) AddRef() final { return InterlockedIncrement(&m_references); }

    STDMETHODIMP_(ULONG) Release() final {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            m_references = kDying;
            KvGuard([&] { delete this; });
        }
        return left;
    }

protected:
    CKvComObject() = default;
    virtual ~CKvComObject() = default;

    // The row that answers an id, by default the interface's own, with that interface.
    template <typename Interface>
    KvInterfaceEntry As(REFIID iid = __uuidof(Interface)) {
        return {iid, static_cast<Interface*>(this)};
    }

private:
    // Keeps a reference that is taken and dropped during destruction from starting a second one.
    static constexpr LONG kDying = 0x40000000;

    LONG m_references = 0;
};

// A new object with one reference; empty when memory is exhausted.
template <typename Object, typename... Args>
CZyvComPtr<Object> KvCreateComObject(Args&&... args) {
    return new (std::nothrow) Object(std::forward<Args>(args)...);
}
