/*
 * Hosts the system's JavaScript engine for one proxy script. Start creates and restricts the
 * engine, attaches this site, offers the helper object, runs the script and looks up
 * FindProxyForURL, and each step needs the ones before it. CallFindProxyForURL works only after
 * that, and Stop takes everything down again. Interrupt is meant for another thread, so m_engine
 * is replaced and interrupted under m_engineLock.
 */
#include "zyv-lib/net/proxy/zyv-proxy-script-site.h"

#include "zyv-lib/net/proxy/zyv-proxy-script-helpers.h"
#include "zyv-lib/windows/SafeRegKey.h"

#include <objsafe.h>

#include <iterator>
#include <new>
#include <utility>

namespace {

// AddNamedItem and GetItemInfo must use the same name, or the engine cannot get the helpers.
constexpr wchar_t kHelpersName[] = L"JSProxy";
constexpr int kMaxClassIdLength = 63;

HRESULT FindJavaScriptEngine(CLSID& classId) {
    CSafeRegKey marker;
    CZyvString ignored;
    CZyvString text;
    // The class is read only if the OLEScript key marks it as a script engine. Otherwise `text`
    // stays empty and the search fails.
    if (marker.Open(HKEY_CLASSES_ROOT, L"JavaScript\\OLEScript", ignored))
        ZyvRegReadString(text, HKEY_CLASSES_ROOT, L"JavaScript\\CLSID", nullptr);
    if (text.IsEmpty() || text.GetLength() > kMaxClassIdLength)
        return E_FAIL;
    return CLSIDFromString(text, &classId);
}

// The engine then asks its site's security manager before it creates any object, and our site has none.
HRESULT Distrust(const CZyvComPtr<IActiveScript>& engine) {
    constexpr DWORD kOptions = INTERFACESAFE_FOR_UNTRUSTED_DATA | INTERFACE_USES_SECURITY_MANAGER;
    const auto safety = engine.Query<IObjectSafety>(IID_IObjectSafety);
    // The first kOptions says which options to change, the second turns them on. An engine without
    // IObjectSafety is refused, because Start takes the error as a failure.
    return safety ? safety->SetInterfaceSafetyOptions(__uuidof(IActiveScriptParse), kOptions, kOptions)
                  : E_NOINTERFACE;
}

} // namespace

HRESULT CZyvProxyScriptSite::Start(const CZyvStringA& script) {
    if (m_bStarted)
        return S_OK;
    HRESULT hr = S_OK;
    // The chain stops at the first step that fails, and `hr` keeps that step's error.
    m_bStarted = SUCCEEDED(hr = CreateEngine()) && SUCCEEDED(hr = AttachEngine()) &&
                 SUCCEEDED(hr = OfferHelpers()) && SUCCEEDED(hr = RunScript(script)) &&
                 SUCCEEDED(hr = FindEntryPoint());
    if (m_bStarted)
        return S_OK;
    // Clears what the earlier steps built, so that a later Start begins from nothing.
    Stop();
    return hr;
}

HRESULT CZyvProxyScriptSite::CreateEngine() {
    CLSID classId;
    CZyvComPtr<IActiveScript> engine;
    HRESULT hr = FindJavaScriptEngine(classId);
    if (SUCCEEDED(hr))
        hr =
            CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, engine.ReceiveVoid());
    if (SUCCEEDED(hr)) {
        // Held only for the assignment, so that Interrupt sees either no engine or a complete one.
        const CZyvCritSecLock lock(m_engineLock);
        m_engine = engine;
    }
    if (SUCCEEDED(hr))
        hr = m_engine->QueryInterface(__uuidof(IActiveScriptParse), m_parser.ReceiveVoid());
    return SUCCEEDED(hr) ? Distrust(m_engine) : hr;
}

HRESULT CZyvProxyScriptSite::AttachEngine() {
    HRESULT hr = m_parser->InitNew();
    if (SUCCEEDED(hr))
        hr = m_engine->SetScriptSite(this);
    // In this state the engine queues parsed code and does not run it yet.
    return SUCCEEDED(hr) ? m_engine->SetScriptState(SCRIPTSTATE_INITIALIZED) : hr;
}

HRESULT CZyvProxyScriptSite::OfferHelpers() {
    // The object must exist before its name is added, because GetItemInfo hands it out on request.
    m_helpers.Attach(new (std::nothrow) CZyvProxyScriptHelpers(m_userWaits));
    if (!m_helpers)
        return E_OUTOFMEMORY;
    // With global members, the script can call isPlainHostName and the others without a prefix.
    return m_engine->AddNamedItem(kHelpersName, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
}

HRESULT CZyvProxyScriptSite::RunScript(const CZyvStringA& script) {
    const CZyvVariant text = ZyvVariantFromAnsi(script);
    // A failed conversion arrives as an error variant, which has no text to parse.
    if (text.vt == VT_ERROR)
        return text.scode;
    const HRESULT hr =
        m_parser->ParseScriptText(text.bstrVal, nullptr, nullptr, nullptr, 0, 0,
                                  SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISEXPRESSION, nullptr, nullptr);
    // Moving to the started state runs the code queued by the parse.
    return SUCCEEDED(hr) ? m_engine->SetScriptState(SCRIPTSTATE_STARTED) : hr;
}

HRESULT CZyvProxyScriptSite::FindEntryPoint() {
    const HRESULT hr = m_engine->GetScriptDispatch(nullptr, m_script.Receive());
    if (FAILED(hr))
        return hr;
    wchar_t name[] = L"FindProxyForURL";
    LPOLESTR names[] = {name};
    // Fails for a script that does not define the function, and Start fails with it.
    return m_script->GetIDsOfNames(IID_NULL, names, std::size(names), LOCALE_SYSTEM_DEFAULT, &m_findProxyId);
}

void CZyvProxyScriptSite::Stop() {
    CZyvComPtr<IActiveScript> engine;
    {
        const CZyvCritSecLock lock(m_engineLock);
        // The engine is taken out under the lock but closed outside it. Interrupt then finds none
        // and need not wait for Close.
        engine = std::move(m_engine);
    }
    if (engine)
        engine->Close();
    engine.Reset();
    m_parser.Reset();
    m_script.Reset();
    m_helpers.Reset();
    m_bStarted = false;
    m_findProxyId = DISPID_UNKNOWN;
}

void CZyvProxyScriptSite::Interrupt() {
    // Held during the call as well, so that Stop cannot take the engine away meanwhile.
    const CZyvCritSecLock lock(m_engineLock);
    if (m_engine)
        m_engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0);
}

HRESULT CZyvProxyScriptSite::CallFindProxyForURL(const CZyvStringA& url, const CZyvStringA& host,
                                                 CZyvStringA& answer) {
    if (!m_bStarted)
        return E_UNEXPECTED;
    CZyvVariant arguments[] = {ZyvVariantFromAnsi(host), ZyvVariantFromAnsi(url)}; // last to first
    DISPPARAMS parameters = {arguments, nullptr, std::size(arguments), 0};
    CZyvVariant result;
    const HRESULT hr = m_script->Invoke(m_findProxyId, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD,
                                        &parameters, &result, nullptr, nullptr);
    // On failure the caller's `answer` stays as it was.
    if (SUCCEEDED(hr)) {
        CZyvAnsiBuffer text;
        text.Assign(result);
        answer = text.GetString();
    }
    return hr;
}

STDMETHODIMP CZyvProxyScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo**) {
    if (!name || !item)
        return E_POINTER;
    *item = nullptr;
    // Requests that include type information are refused, as the helpers have none.
    if (mask != SCRIPTINFO_IUNKNOWN || ZyvWcsCmp(name, kHelpersName) != 0 || !m_helpers)
        return TYPE_E_ELEMENTNOTFOUND;
    return m_helpers.CopyTo(item);
}
