// Just enough COM for the stand-ins, which share no object code with the plug-in that they check.
#pragma once

#include "zyv-lib/windows/ZyvComHolders.h"

#include <atomic>
#include <tuple>

namespace standin {

// How many of these objects live in this module. Each EXE and DLL has a count of its own.
inline std::atomic<int> g_nLiveObjects;

template <typename... Interfaces>
class CComObject : public Interfaces... {
public:
    CComObject() { ++g_nLiveObjects; }
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
        IUnknown* part = FindInterface(iid);
        return CZyvComPtr(part).CopyTo(result) == S_OK && part ? S_OK : E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }

    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~CComObject() { --g_nLiveObjects; }

    // The part that answers the id, without a new reference; null when there is none.
    virtual IUnknown* FindInterface(REFIID iid) {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        IUnknown* part = iid == IID_IUnknown ? static_cast<First*>(this) : nullptr;
        ((part = iid == __uuidof(Interfaces) ? static_cast<Interfaces*>(this) : part), ...);
        return part;
    }

private:
    std::atomic<ULONG> m_references = 0;
};

// An IDispatch without type information.
class CDispatchObject : public CComObject<IDispatch> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
};

template <typename Object, typename... Args>
CZyvComPtr<Object> MakeObject(Args&&... args) {
    return new Object(std::forward<Args>(args)...);
}

// Another interface of the object; empty when there is no object or it lacks the interface.
template <typename Interface>
CZyvComPtr<Interface> Query(IUnknown* object) {
    return CZyvComPtr<IUnknown>(object).Query<Interface>(__uuidof(Interface));
}

template <typename Interface, typename Source>
CZyvComPtr<Interface> Query(const CZyvComPtr<Source>& object) {
    return Query<Interface>(object.Get());
}

} // namespace standin
