// What the add-on can learn from a frame.
#include "np-browsers/plugin/KvBrowserFrame.h"

#include "np-browsers/plugin/KvIdentity.h"
#include "np-browsers/plugin/ie/KvFramesCollection.h"
#include "platform/runtime/KvGuard.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr ZyvAssertSite kReadWithoutArguments{"plugin", 1351};

} // namespace

// The add-on gets no IDispatch this way, and for three of the event interfaces it gets their connection
// points.
STDMETHODIMP CKvBrowserFrameImpl::QueryInterface(REFIID iid, void** result) {
    return KvQueryInterface({As<IKavitaneJSHost>(),
                             As<IOleWindow>(),
                             As<IServiceProvider>(),
                             As<IWebBrowser>(),
                             As<IWebBrowserApp>(),
                             As<IWebBrowser2>(),
                             As<IHTMLWindow2>(),
                             As<IHTMLDocument>(),
                             As<IHTMLDocument2>(),
                             As<IConnectionPointContainer>(),
                             {__uuidof(DWebBrowserEvents), &m_browserEvents},
                             {__uuidof(DWebBrowserEvents2), &m_browserEvents2},
                             {__uuidof(HTMLWindowEvents), &m_windowEvents},
                             As<IPropertyBag>()},
                            iid, result);
}

STDMETHODIMP CKvBrowserFrameImpl::QueryService(REFGUID service, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // SID_SWebBrowserApp is that interface's id.
    const bool bKnown = service == __uuidof(IWebBrowserApp) || service == __uuidof(IHTMLDocument2);
    return bKnown && !m_lifeline.IsCut() ? QueryInterface(iid, result) : E_NOINTERFACE;
}

STDMETHODIMP CKvBrowserFrameImpl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return KvGuardCom([&] { return KvEnumConnectionPoints(GetConnectionPoints(), points); });
}

STDMETHODIMP CKvBrowserFrameImpl::FindConnectionPoint(REFIID events, IConnectionPoint** point) {
    return KvFindConnectionPoint(GetConnectionPoints(), events, point);
}

STDMETHODIMP CKvBrowserFrameImpl::GetWindow(HWND* window) {
    return KvGuardCom([&] {
        if (!window)
            return E_POINTER;
        *window = m_browser->GetWindowHandle();
        return *window ? S_OK : E_FAIL;
    });
}

STDMETHODIMP CKvBrowserFrameImpl::get_HWND(SHANDLE_PTR* window) {
    if (!window)
        return E_INVALIDARG;
    HWND handle;
    const HRESULT result = GetWindow(&handle);
    *window = HandleToLong(handle);
    return result;
}

STDMETHODIMP CKvBrowserFrameImpl::get_Document(IDispatch** document) {
    return m_lifeline.AnswerObject(document, static_cast<IHTMLDocument2*>(this), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_parentWindow(IHTMLWindow2** window) {
    return m_lifeline.AnswerObject(window, this, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_LocationURL(BSTR* url) {
    return m_lifeline.AnswerText(url, GetUrl(), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_URL(BSTR* url) {
    return get_LocationURL(url);
}

STDMETHODIMP CKvBrowserFrameImpl::get_Busy(VARIANT_BOOL* busy) {
    return m_lifeline.AnswerBool(busy, false, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_Name(BSTR* name) {
    return m_lifeline.AnswerText(name, CZyvString(kKvPluginName), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_FullName(BSTR* path) {
    return m_lifeline.AnswerText(path, ZyvGetModuleInfo().exePath, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_Path(BSTR* folder) {
    return m_lifeline.AnswerText(folder, ZyvGetModuleInfo().exeFolder, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_readyState(BSTR* state) {
    const CZyvString stored = GetReadyState();
    const bool bKnown = stored == L"complete" || stored == L"loading" || stored == L"interactive";
    return m_lifeline.AnswerText(state, bKnown ? stored : CZyvString(L"initial"), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_all(IHTMLElementCollection** elements) {
    CZyvCritSecLock lock(m_lock);
    return m_lifeline.AnswerObject(elements, m_elements.Get());
}

STDMETHODIMP CKvBrowserFrameImpl::get_frames(IHTMLFramesCollection2** frames) {
    return KvGuardCom([&] {
        if (!frames)
            return E_POINTER;
        *frames = nullptr;
        if (m_lifeline.IsCut())
            return E_FAIL;
        if (!m_bTop)
            return S_OK;

        CHTMLFramesCollectionImpl::Windows windows;
        for (const auto& frame : m_browser->GetInnerFrames())
            windows.Add(frame.Get());
        *frames = KvCreateComObject<CHTMLFramesCollectionImpl>(std::move(windows), m_lifeline).Detach();
        return *frames ? S_OK : E_OUTOFMEMORY;
    });
}

STDMETHODIMP CKvBrowserFrameImpl::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    return KvGuardCom([&] {
        if (!name || !value) {
            ZyvReport(kReadWithoutArguments);
            return E_POINTER;
        }
        const std::optional<KvEmbedSettings> settings = m_browser->GetEmbedSettings();
        if (!settings)
            return E_FAIL;

        const std::wstring_view property = name;
        if (property == L"browser-window-id")
            KvStoreText(*value, m_browser->GetToolbarState().browserWindowId);
        else if (property == L"browser-type")
            KvStoreText(*value, settings->browserType);
        else if (property == L"version")
            KvStoreText(*value, ZyvFormatted(L"%S %S %S", kKvVersion, kKvBuildDate, kKvBuildTime));
        else
            return E_NOTIMPL;
        return S_OK;
    });
}
