#include "np-browsers/plugin/KvBrowser.h"

#include "np-browsers/npapi-lib/npapi-call-queue.h"
#include "np-browsers/plugin/KvBrowserFrame.h"
#include "np-browsers/plugin/KvPlugin.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/windows/ZyvComHolders.h"

#include <ocidl.h>

namespace {

constexpr ZyvAssertSite kBrowserWithoutIdentity{"plugin", 839};
constexpr ZyvAssertSite kNoFrameObject{"plugin", 907};

bool Fail(CZyvStringA& error, const char* format, HRESULT result) {
    error.Format(format, ZyvStringToUtf8(ZyvGetErrorText(result)).GetString());
    return false;
}

HRESULT SetSite(const CZyvComPtr<IUnknown>& addOn, IUnknown* site) {
    CZyvComPtr<IObjectWithSite> withSite;
    const HRESULT asked = addOn->QueryInterface(IID_IObjectWithSite, withSite.ReceiveVoid());
    return FAILED(asked) ? asked : withSite->SetSite(site);
}

} // namespace

CKvBrowserImpl::CKvBrowserImpl(CNPVariant&& id) : m_id(std::move(id)) {}

CKvBrowserImpl::~CKvBrowserImpl() {
    Detach();
}

bool CKvBrowserImpl::Attach(CKvEmbed& embed, NPP instance, const CNPObjectRef& script, CZyvStringA& error) {
    if (m_addOn)
        return true;
    SetInstance(instance);
    if (!CreateTopFrame())
        return false;
    m_module = g_comModule.LoadLibraryIsolated(g_strEngineDllPath);
    if (!m_module)
        return false;

    // All of this is in place before the add-on can ask for it.
    m_embedObject = &embed;
    m_script.Set(script);
    CZyvCritSecLock lock(m_lock);
    m_embed = &embed;
    lock.Unlock();
    return CreateAddOn(error);
}

bool CKvBrowserImpl::CreateTopFrame() {
    const FramePtr frame = KvCreateComObject<CKvBrowserFrameImpl>(this, true);
    CZyvCritSecLock lock(m_lock);
    m_topFrame = frame;
    return bool(frame);
}

// Whenever the add-on runs, it may get script to remove this browser. Then nothing more must be stored.
bool CKvBrowserImpl::CreateAddOn(CZyvStringA& error) {
    CZyvComPtr<IUnknown> addOn;
    HRESULT result =
        ZyvCreateObjectFromDll(nullptr, CLSID_KvBho, IID_IUnknown, addOn.ReceiveVoid(), m_module);
    if (FAILED(result))
        return Fail(error, "Can not load Kavitane BHO, error: %s", result);
    if (m_bDetached)
        return true;
    m_addOn = addOn;

    CZyvComPtr<IUnknown> site;
    ZyvVerify(SUCCEEDED(QueryInterface(IID_IUnknown, site.ReceiveVoid())), kBrowserWithoutIdentity);
    result = SetSite(addOn, site.Get());
    if (FAILED(result))
        return Fail(error, "Can not initialize Kavitane BHO, error: %s", result);
    if (!m_bDetached)
        m_addOnInterface = addOn.Query<IKvBho>(IID_IKvBho);
    return true;
}

void CKvBrowserImpl::Detach() {
    m_bDetached = true;
    ReleaseFramePages();
    ReleaseAddOn();

    // Only now: while it loses its site, the add-on may take a last look at the pages.
    m_lifeline.Cut();
    m_script.Release();
    CZyvCritSecLock lock(m_lock);
    m_embed = nullptr;
    lock.Unlock();

    // Sinks that the add-on left behind go while its DLL is still there.
    for (const auto frames = std::move(m_leavingFrames); const FramePtr& frame : frames)
        frame->Close();
    m_module.Reset();
    m_id.Clear();
    m_topFrameId.Clear();
    m_embedObject.Release();
}

// The frames keep their sinks for now, so that the add-on can still take them back itself.
void CKvBrowserImpl::ReleaseFramePages() {
    CZyvCritSecLock lock(m_lock);
    const auto frames = std::move(m_frames);
    const FramePtr topFrame = std::move(m_topFrame);
    lock.Unlock();

    if (topFrame)
        m_leavingFrames.Add(topFrame);
    for (const auto& [id, frame] : frames) {
        m_leavingFrames.Add(frame);
        frame->ReleasePage();
    }
}

void CKvBrowserImpl::ReleaseAddOn() {
    if (const CZyvComPtr<IUnknown> addOn = std::move(m_addOn))
        SetSite(addOn, nullptr);
    m_addOnInterface.Reset();
}

bool CKvBrowserImpl::SetTopFrameId(const CNPVariant& id) {
    CNPVariant copy;
    if (!copy.Assign(id))
        return false;
    m_topFrameId = std::move(copy);
    return true;
}

bool CKvBrowserImpl::FindFrame(const CNPVariant& id, FramePtr& frame) const {
    const auto* entry = m_frames.Lookup(id);
    if (entry)
        frame = entry->value;
    return entry != nullptr;
}

bool CKvBrowserImpl::GetOrCreateFrame(const CNPVariant& id, bool bTop, const CNPObjectRef& page,
                                      FramePtr& frame) {
    // The copies of the id, the map's and the frame's, come first: the browser may have no memory for them.
    CNPVariant key, frameId;
    if (!key.Assign(id) || !frameId.Assign(id))
        return false;
    if (bTop)
        frame = m_topFrame;
    if (!frame)
        frame = KvCreateComObject<CKvBrowserFrameImpl>(this, false);
    if (!frame)
        return ZyvReport(kNoFrameObject);

    // The map comes first: releasing an earlier page can run script, and a Detach has to find the frame.
    CZyvCritSecLock lock(m_lock);
    m_frames.SetAt(std::move(key), frame);
    lock.Unlock();
    frame->Attach(this, std::move(frameId), page);
    return true;
}

void CKvBrowserImpl::RemoveFrame(const CNPVariant& id, CKvBrowserFrameImpl& frame) {
    if (FramePtr current; !FindFrame(id, current) || current != &frame)
        return;
    CZyvCritSecLock lock(m_lock);
    m_frames.RemoveKey(id);
    lock.Unlock();

    // The top frame lives on for the next page. Any other is now out of Detach's reach.
    if (m_topFrame == &frame)
        frame.ReleasePage();
    else
        frame.Close();
}

void CKvBrowserImpl::SendToolbarPosition(const CZyvString& browserType) {
    const auto addOn = GetAddOnInterface();
    if (!addOn)
        return;
    const KvToolbarState state = GetToolbarState();
    CZyvVariant window(HandleToLong(state.toolbarWindow));
    CZyvVariant visible(state.bVisible);
    CZyvVariant type(browserType.View());
    CZyvVariant windowId(state.browserWindowId.View());
    addOn->UpdateToolbarPosition(&window, &visible, &type,
                                 state.browserWindowId.IsEmpty() ? nullptr : &windowId, nullptr);
}

CKvBrowserImpl::FramePtr CKvBrowserImpl::GetTopFrame() const {
    CZyvCritSecLock lock(m_lock);
    return m_topFrame;
}

CZyvArray<CKvBrowserImpl::FramePtr> CKvBrowserImpl::GetInnerFrames() const {
    CZyvCritSecLock lock(m_lock);
    CZyvArray<FramePtr> inner;
    for (const auto& [id, frame] : m_frames) {
        if (frame != m_topFrame)
            inner.Add(frame);
    }
    return inner;
}

std::optional<KvEmbedSettings> CKvBrowserImpl::GetEmbedSettings() const {
    CZyvCritSecLock lock(m_lock);
    return m_embed ? std::optional(m_embed->GetSettings()) : std::nullopt;
}

HWND CKvBrowserImpl::GetWindowHandle() const {
    CZyvCritSecLock lock(m_lock);
    if (!m_embed)
        return nullptr;
    for (HWND window : {m_toolbar.reportedWindow, m_toolbar.toolbarWindow, m_embed->GetPluginWindow()}) {
        if (IsWindow(window))
            return window;
    }
    return nullptr;
}

bool CKvBrowserImpl::InvokeScriptAsync(const char* function, bool bArgument) const {
    return m_script.InvokeAsync(function, {bArgument});
}

bool CKvBrowserImpl::RunOnPluginThread(NPAsyncCallback callback, void* data) const {
    CZyvCritSecLock lock(m_lock);
    if (!m_embed)
        return false;
    // The call is dropped if the instance ends first.
    NPQueueCall(GetInstance(), [plugin = GetPlugin(), callback, data] {
        const KvEngineDllPin pin = plugin->PinEngineDll();
        callback(data);
    });
    return true;
}

KvToolbarState CKvBrowserImpl::GetToolbarState() const {
    CZyvCritSecLock lock(m_lock);
    return m_toolbar;
}

STDMETHODIMP CKvBrowserImpl::QueryInterface(REFIID iid, void** result) {
    return KvQueryInterface({As<IServiceProvider>()}, iid, result);
}

STDMETHODIMP CKvBrowserImpl::QueryService(REFGUID service, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    const FramePtr topFrame = GetTopFrame();
    return topFrame ? topFrame->QueryService(service, iid, result) : E_NOINTERFACE;
}
