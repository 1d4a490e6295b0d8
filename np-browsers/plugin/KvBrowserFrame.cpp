// The frame as the extension drives it: its page, its state, and the events and messages that follow.
#include "np-browsers/plugin/KvBrowserFrame.h"

#include "np-browsers/plugin/ie/KvElementCollection.h"

namespace {

constexpr ZyvAssertSite kAttachWithoutBrowser{"plugin", 936};

} // namespace

CKvBrowserFrameImpl::CKvBrowserFrameImpl(CKvBrowserImpl* browser, bool bTop)
    : m_browser(browser), m_lifeline(browser->GetLifeline()), m_bTop(bTop) {
    SetInstance(browser->GetInstance());
}

bool CKvBrowserFrameImpl::Attach(CKvBrowserImpl* browser, const CNPVariant& id, const CNPObjectRef& page) {
    CNPVariant copy;
    if (!copy.Assign(id))
        return false;
    Attach(browser, std::move(copy), page);
    return true;
}

void CKvBrowserFrameImpl::Attach(CKvBrowserImpl* browser, CNPVariant&& id, const CNPObjectRef& page) {
    if (!ZyvVerify(m_browser == browser, kAttachWithoutBrowser))
        return;
    m_id = std::move(id);
    m_page.Set(page);
}

void CKvBrowserFrameImpl::ReleasePage() {
    m_page.Release();
    m_id.Clear();
}

void CKvBrowserFrameImpl::Close() {
    ReleasePage();
    for (CKvConnectionPoint* point : GetConnectionPoints())
        point->Close();
}

std::array<CKvConnectionPoint*, 4> CKvBrowserFrameImpl::GetConnectionPoints() {
    return {&m_browserEvents, &m_browserEvents2, &m_windowEvents, &m_documentEvents};
}

CZyvString CKvBrowserFrameImpl::GetUrl() const {
    CZyvCritSecLock lock(m_lock);
    return m_url;
}

void CKvBrowserFrameImpl::SetUrl(const CNPVariant& url) {
    const CZyvString text = url.ToString();
    CZyvCritSecLock lock(m_lock);
    m_url = text;
}

CZyvString CKvBrowserFrameImpl::GetReadyState() const {
    CZyvCritSecLock lock(m_lock);
    return m_readyState;
}

void CKvBrowserFrameImpl::SetReadyState(CZyvString state) {
    state.MakeLower();
    CZyvCritSecLock lock(m_lock);
    m_readyState = state;
}

bool CKvBrowserFrameImpl::IsComplete() const {
    return GetReadyState() == L"complete";
}

// The old collection ends with the parameter, outside the lock.
void CKvBrowserFrameImpl::SetElements(CZyvComPtr<IHTMLElementCollection> elements) {
    CZyvCritSecLock lock(m_lock);
    std::swap(m_elements, elements);
}

void CKvBrowserFrameImpl::OnNavigated(const CZyvString& readyState) {
    SetReadyState(readyState);
    const bool bComplete = IsComplete();
    if (const auto topFrame = m_browser->GetTopFrame())
        topFrame->m_browserEvents2.FireNavigateComplete2(AsDispatch(), GetUrl());
    if (bComplete)
        FireLoadEvents();
}

void CKvBrowserFrameImpl::OnReadyStateChanged(const CZyvString& readyState) {
    const bool bWasComplete = IsComplete();
    SetReadyState(readyState);
    if (IsComplete() == bWasComplete)
        return;
    if (bWasComplete)
        FireUnloadEvents();
    else
        FireLoadEvents();
}

void CKvBrowserFrameImpl::OnUnloaded() {
    SetReadyState(L"initial");
    FireUnloadEvents();
}

// A sink may get script to unload the frame. The events that would then be untrue are left out.
void CKvBrowserFrameImpl::FireLoadEvents() {
    if (const auto topFrame = m_browser->GetTopFrame(); topFrame && IsComplete())
        topFrame->m_browserEvents2.FireDocumentComplete(AsDispatch(), GetUrl());
    if (IsComplete())
        m_windowEvents.FireOnLoad();
    if (IsComplete())
        m_documentEvents.FireOnReadyStateChange();
}

void CKvBrowserFrameImpl::FireUnloadEvents() {
    m_documentEvents.FireOnReadyStateChange();
    m_windowEvents.FireOnUnload();
}

void CKvBrowserFrameImpl::RelayMessage(const CNPVariant& name, const KvMessageValues& values) {
    const auto addOn = m_browser->GetAddOnInterface();
    if (!addOn)
        return;
    if (name.ToStringA() == "AutoFill")
        SetAutoFillFields(values[0]->ToString());

    CZyvVariant frame(AsDispatch());
    CZyvVariant message;
    name.ToVARIANT(message);
    CZyvVariant args[std::tuple_size_v<KvMessageValues>];
    for (size_t i = 0; i < values.size(); ++i)
        values[i]->ToVARIANT(args[i]);
    addOn->OnMessage(&frame, &message, &args[0], &args[1], &args[2], &args[3]);
}

void CKvBrowserFrameImpl::SetAutoFillFields(const CZyvString& json) {
    CZyvComPtr<CHTMLElementCollectionImpl> elements;
    KvCreateElementCollection(json, m_lifeline, elements);
    SetElements(elements.Get());
}
