#pragma once

#include "zyv-lib/net/proxy/zyv-script-com.h"

// The standard functions of a proxy auto-config script, from isPlainHostName to alert, as one object.
class CZyvProxyScriptHelpers final : public CZyvScriptObject<IDispatch, IID_IDispatch> {
public:
    // While a function waits for the user, as alert does, the count is up by one. It must outlive this
    // object.
    explicit CZyvProxyScriptHelpers(LONG& userWaits) : m_userWaits(userWaits) {}

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return TYPE_E_ELEMENTNOTFOUND; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO*, UINT*) override;

private:
    LONG& m_userWaits;
};
