// What the add-on can learn from a frame.
#include "np-browsers/plugin/KvBrowserFrame.h"

#include "np-browsers/plugin/KvIdentity.h"
#include "np-browsers/plugin/ie/KvComAnswer.h"
#include "np-browsers/plugin/ie/KvFramesCollection.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"

namespace {

constexpr ZyvAssertSite kReadWithoutArguments{"plugin", 1351};

CZyvString VersionText() {
    CZyvStringA text;
    text.Format("%s %s %s", kKvVersion, kKvBuildDate, kKvBuildTime);
    return CZyvString(text);
}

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
    return bKnown ? QueryInterface(iid, result) : E_NOINTERFACE;
}

STDMETHODIMP CKvBrowserFrameImpl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return KvEnumConnectionPoints(GetConnectionPoints(), points);
}

STDMETHODIMP CKvBrowserFrameImpl::FindConnectionPoint(REFIID events, IConnectionPoint** point) {
    return KvFindConnectionPoint(GetConnectionPoints(), events, point);
}

STDMETHODIMP CKvBrowserFrameImpl::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = m_browser->GetWindowHandle();
    return *window ? S_OK : E_FAIL;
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
    return KvAnswerObject(document, static_cast<IHTMLDocument2*>(this), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_parentWindow(IHTMLWindow2** window) {
    return KvAnswerObject(window, this, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_LocationURL(BSTR* url) {
    return KvAnswerText(url, GetUrl(), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_URL(BSTR* url) {
    return get_LocationURL(url);
}

STDMETHODIMP CKvBrowserFrameImpl::get_Busy(VARIANT_BOOL* busy) {
    return KvAnswerBool(busy, false, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_Name(BSTR* name) {
    return KvAnswerText(name, CZyvString(kKvPluginName), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_FullName(BSTR* path) {
    return KvAnswerText(path, ZyvGetModuleInfo().exePath, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_Path(BSTR* folder) {
    return KvAnswerText(folder, ZyvGetModuleInfo().exeFolder, E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_readyState(BSTR* state) {
    const CZyvString stored = GetReadyState();
    const bool bKnown = stored == L"complete" || stored == L"loading" || stored == L"interactive";
    return KvAnswerText(state, bKnown ? stored : CZyvString(L"initial"), E_INVALIDARG);
}

STDMETHODIMP CKvBrowserFrameImpl::get_all(IHTMLElementCollection** elements) {
    CZyvCritSecLock lock(m_stateLock);
    return m_elements.CopyTo(elements);
}

STDMETHODIMP CKvBrowserFrameImpl::get_frames(IHTMLFramesCollection2** frames) {
    if (!frames)
        return E_POINTER;
    *frames = nullptr;
    if (!m_bTop)
        return S_OK;
    const auto innerFrames = m_browser->GetInnerFrames();
    if (!innerFrames)
        return E_FAIL;

    CHTMLFramesCollectionImpl::Windows windows;
    for (const auto& frame : *innerFrames)
        windows.Add(frame.Get());
    *frames = KvCreateComObject<CHTMLFramesCollectionImpl>(std::move(windows)).Detach();
    return *frames ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKvBrowserFrameImpl::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    if (!name || !value) {
        ZyvReport(kReadWithoutArguments);
        return E_POINTER;
    }
    const std::wstring_view property = name;
    const std::optional<KvEmbedSettings> settings = m_browser->GetEmbedSettings();
    if (property == L"browser-window-id")
        return settings ? KvAnswerText(*value, m_browser->GetToolbarState().browserWindowId) : E_FAIL;
    if (property == L"browser-type")
        return KvAnswerText(*value, settings ? settings->browserType : CZyvString());
    if (property == L"version")
        return KvAnswerText(*value, VersionText());
    return E_NOTIMPL;
}
