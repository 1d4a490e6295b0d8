#pragma once

#include "zyv-lib/net/proxy/zyv-script-com.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <activscp.h>

// The script engine's host. A running engine holds a reference to it, so its owner has to call Stop. All but
// Interrupt belong to the thread that starts it.
class CZyvProxyScriptSite final : public CZyvScriptObject<IActiveScriptSite, IID_IActiveScriptSite> {
public:
    // The script's functions count in userWaits while they wait for the user. It must outlive this object.
    explicit CZyvProxyScriptSite(LONG& userWaits) : m_userWaits(userWaits) {}

    // Does nothing when it runs already. After a failure it holds no engine.
    HRESULT Start(const CZyvStringA& script);
    void Stop();
    HRESULT CallFindProxyForURL(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer);
    // Asks the engine to end the script that runs. Safe from any thread; an engine may ignore it.
    void Interrupt();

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

    LONG& m_userWaits;
    bool m_bStarted = false;
    CZyvCritSec m_engineLock; // for Interrupt, which may come while the engine is made or closed
    CZyvComPtr<IActiveScript> m_engine;
    CZyvComPtr<IActiveScriptParse> m_parser;
    CZyvComPtr<IDispatch> m_helpers;
    CZyvComPtr<IDispatch> m_script;
    DISPID m_findProxyId = DISPID_UNKNOWN;
};
