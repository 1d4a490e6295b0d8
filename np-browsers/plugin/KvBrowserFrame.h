#pragma once

#include "np-browsers/plugin/KvBrowser.h"
#include "np-browsers/plugin/ie/KvBrowserNotImpl.h"
#include "np-browsers/plugin/ie/KvDocumentNotImpl.h"
#include "np-browsers/plugin/ie/KvIeEvents.h"
#include "np-browsers/plugin/ie/KvWindowNotImpl.h"
#include "platform/product/KavitaneJSHost.h"

#include <array>

// The plug-in has no type library of its own, so the add-on calls IKavitaneJSHost directly.
inline constexpr KvTypeLibrary kPluginLibrary{{}, 1, 0};

// The values of a page's message. None is null, and each has a VARIANT form.
using KvMessageValues = std::array<const CNPVariant*, 4>;

// One frame of a browser window. To the add-on it is Internet Explorer's browser, window and document in one.
//
// The COM members are safe from any thread and at any time. Once the browser window is gone they fail, but
// for those that lead to Unadvise. Everything else is for the plug-in thread.
class CKvBrowserFrameImpl final
    : public CKvComObject<CKvDispatchImpl<IKavitaneJSHost, kPluginLibrary>, IServiceProvider,
                          IOleWindow_NotImpl<>, IWebBrowser2_NotImpl<>, IConnectionPointContainer,
                          IHTMLWindow2_NotImpl<>, IHTMLDocument2_NotImpl<>, IPropertyBag>,
      public CNPPluginChildObjectT<CKvBrowserFrameImpl>,
      public CNPPluginObjectGetterImpT<CKvBrowserFrameImpl, CKvPlugin> {
public:
    CKvBrowserFrameImpl(CKvBrowserImpl* browser, bool bTop);

    // Binds the frame to a page, in place of any earlier one. `browser` is the one that made the frame.
    // False, with nothing changed, when there is no memory for the copy of the id.
    [[nodiscard]] bool Attach(CKvBrowserImpl* browser, const CNPVariant& id, const CNPObjectRef& page);
    // The same with a copy of the id that the caller has made, which it takes over.
    void Attach(CKvBrowserImpl* browser, CNPVariant&& id, const CNPObjectRef& page);
    void ReleasePage();
    // Releases the page and the sinks, for good. Afterwards any thread may drop the last reference.
    void Close();

    void SetUrl(const CNPVariant& url);

    // These store the ready state and fire the events that go with it. The caller keeps the frame alive.
    void OnNavigated(const CZyvString& readyState);
    void OnReadyStateChanged(const CZyvString& readyState);
    void OnUnloaded();

    void RelayMessage(const CNPVariant& name, const KvMessageValues& values);
    void SetAutoFillFields(const CZyvString& json);

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;

    // IKavitaneJSHost
    STDMETHODIMP CallJS(BSTR name, VARIANT_BOOL bAsync, VARIANT* arg1, VARIANT* arg2, VARIANT* arg3,
                        VARIANT* arg4, VARIANT* arg5, VARIANT* result) override;
    STDMETHODIMP RunOnPluginThread(void (*callback)(void* data), void* data) override;
    STDMETHODIMP GetToolbarVisible(VARIANT_BOOL* visible) override;
    STDMETHODIMP ShowToolbar(VARIANT_BOOL bShow) override;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** result) override;

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override;

    // IWebBrowser2
    STDMETHODIMP Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                          VARIANT* headers) override;
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                           VARIANT* headers) override;
    STDMETHODIMP ShowBrowserBar(VARIANT* barId, VARIANT* show, VARIANT* size) override;
    STDMETHODIMP get_Document(IDispatch** document) override;
    STDMETHODIMP get_LocationURL(BSTR* url) override;
    STDMETHODIMP get_Busy(VARIANT_BOOL* busy) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_HWND(SHANDLE_PTR* window) override;
    STDMETHODIMP get_FullName(BSTR* path) override;
    STDMETHODIMP get_Path(BSTR* folder) override;

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
    STDMETHODIMP FindConnectionPoint(REFIID events, IConnectionPoint** point) override;

    // IHTMLWindow2 and IHTMLDocument2
    STDMETHODIMP get_frames(IHTMLFramesCollection2** frames) override;

    // IHTMLDocument2
    STDMETHODIMP get_all(IHTMLElementCollection** elements) override;
    STDMETHODIMP get_readyState(BSTR* state) override;
    STDMETHODIMP get_URL(BSTR* url) override;
    STDMETHODIMP get_parentWindow(IHTMLWindow2** window) override;

    // IPropertyBag
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    IDispatch* AsDispatch() { return static_cast<IWebBrowser2*>(this); }
    std::array<CKvConnectionPoint*, 4> GetConnectionPoints();

    CZyvString GetUrl() const;
    CZyvString GetReadyState() const;
    void SetReadyState(CZyvString state);
    bool IsComplete() const;
    void SetElements(CZyvComPtr<IHTMLElementCollection> elements);

    void FireLoadEvents();
    void FireUnloadEvents();

    const CZyvComPtr<CKvBrowserImpl> m_browser;
    const CKvLifeline m_lifeline;
    const bool m_bTop;
    CNPVariant m_id;
    CNPSharedObjectRef m_page;

    // Guards the rest. Never held while a sink or script runs, and no other lock is taken under it.
    mutable CZyvCritSec m_lock;
    CDWebBrowserEvents m_browserEvents{*this, m_lock};
    CDWebBrowserEvents2 m_browserEvents2{*this, m_lock};
    CDHTMLWindowEvents m_windowEvents{*this, m_lock};
    CDHTMLDocumentEvents m_documentEvents{*this, m_lock};
    CZyvString m_url;
    CZyvString m_readyState; // in lower case
    CZyvComPtr<IHTMLElementCollection> m_elements;
};
