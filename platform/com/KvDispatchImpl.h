#pragma once

#include "platform/com/KvComModule.h"
#include "platform/runtime/KvGuard.h"

// The four IDispatch members of a dual interface, served from its description in a registered type library.
// When that cannot be loaded they fail with the loader's error.
template <typename Interface, const KvTypeLibrary& kLibrary>
class CKvDispatchImpl : public Interface {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** result) override {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return WithTypeInfo(locale, [&](const auto& info) { return info.CopyTo(result); });
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return WithTypeInfo(locale, [&](const auto& info) { return info->GetIDsOfNames(names, count, ids); });
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* args, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArg) override {
        return WithTypeInfo(locale, [&](const auto& info) {
            return info->Invoke(static_cast<Interface*>(this), id, flags, args, result, exception, badArg);
        });
    }

private:
    static HRESULT WithTypeInfo(LCID locale, auto use) {
        return KvGuardCom([&] {
            CZyvComPtr<ITypeInfo> info;
            const HRESULT loaded = g_comModule.GetTypeInfo(kLibrary, __uuidof(Interface), locale, info);
            return FAILED(loaded) ? loaded : use(info);
        });
    }
};
