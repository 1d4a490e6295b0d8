// The little of COM that the script host's two objects share.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvComHolders.h"

#include <string_view>
#include <vector>

// IUnknown for an object on the heap that has one interface. It is born with one reference.
template <typename Interface, const IID& kInterfaceId>
class CZyvScriptObject : public Interface {
public:
    CZyvScriptObject() = default;
    CZyvScriptObject(const CZyvScriptObject&) = delete;
    CZyvScriptObject& operator=(const CZyvScriptObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != kInterfaceId)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_references); }

    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~CZyvScriptObject() = default;

private:
    LONG m_references = 1;
};

// A script's value as text in the ANSI code page. Short ones need no allocation.
class CZyvAnsiBuffer {
public:
    // False, and empty, when the value has no text form.
    bool Assign(const VARIANT& value);

    const char* GetString() const { return m_long.empty() ? m_short : m_long.data(); }
    std::string_view View() const { return GetString(); }

private:
    char m_short[120] = {};
    std::vector<char> m_long;
};

// A VT_BSTR from text in the ANSI code page; VT_ERROR when it cannot be made.
CZyvVariant ZyvVariantFromAnsi(const CZyvStringA& text);
