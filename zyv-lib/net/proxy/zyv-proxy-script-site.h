#pragma once

#include "zyv-lib/net/proxy/zyv-script-com.h"

#include <activscp.h>

// The script engine's host. A running engine holds a reference to it, so its owner has to call Stop.
class CZyvProxyScriptSite final : public CZyvScriptObject<IActiveScriptSite, IID_IActiveScriptSite> {
public:
    // Does nothing when it runs already. After a failure it holds no engine.
    HRESULT Start(const CZyvStringA& script);
    void Stop();
    HRESULT CallFindProxyForURL(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer);

    STDMETHODIMP GetLCID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo**) override;
    STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError*) override { return S_OK; }
    STDMETHODIMP OnEnterScript() override { return S_OK; }
    STDMETHODIMP OnLeaveScript() override { return S_OK; }

private:
    ~CZyvProxyScriptSite() override { Stop(); }

    HRESULT CreateEngine();
    HRESULT AttachEngine();
    HRESULT OfferHelpers();
    HRESULT RunScript(const CZyvStringA& script);
    HRESULT FindEntryPoint();

    bool m_bStarted = false;
    CZyvComPtr<IActiveScript> m_engine;
    CZyvComPtr<IActiveScriptParse> m_parser;
    CZyvComPtr<IDispatch> m_helpers;
    CZyvComPtr<IDispatch> m_script;
    DISPID m_findProxyId = DISPID_UNKNOWN;
};
