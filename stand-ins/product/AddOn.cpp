// The stand-in for the product's Internet Explorer add-on. It listens to its browser and to every frame that
// navigates, and it acts on three page messages:
//   "AutoFill"   reads all fields of the frame.
//   "FillForms"  fills the login fields from a thread of its own, then submits on the plug-in thread.
//   "Crash"      writes through a null pointer.
#include "stand-ins/product/Component.h"

#include "platform/product/KavitaneJSHost.h"
#include "platform/product/KvProduct.h"
#include "stand-ins/common/event-connection.h"
#include "stand-ins/common/thread.h"
#include "stand-ins/product/FormFiller.h"

#include <array>
#include <list>
#include <set>

namespace standin {
namespace {

// The add-ons that have a site. A queued callback looks here first, as it may outlive its add-on. It cannot
// hold a reference instead, because a browser drops the queue of an instance that it destroys.
std::set<void*> g_sitedAddOns;

[[gnu::noinline]] void Crash() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
}

Frame FrameIn(const VARIANT& value) {
    const Frame frame = value.vt == VT_DISPATCH ? Query<IWebBrowser2>(value.pdispVal) : nullptr;
    if (!frame || frame.Get() != value.pdispVal)
        ReportFault("a frame was not handed over as the VT_DISPATCH of its IWebBrowser2");
    return frame;
}

class CAddOn : public CComponent<Component::AddOn, IObjectWithSite, IKvBho> {
public:
    HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override;
    HRESULT STDMETHODCALLTYPE GetSite(REFIID iid, void** site) override {
        return m_site ? m_site->QueryInterface(iid, site) : E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE Reserved3() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved4() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved5() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved6() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE UpdateToolbarPosition(VARIANT* window, VARIANT* visible, VARIANT* browserType,
                                                    VARIANT* windowId, VARIANT* reserved) override;
    HRESULT STDMETHODCALLTYPE OnMessage(VARIANT* frame, VARIANT* name, VARIANT* value1, VARIANT* value2,
                                        VARIANT* value3, VARIANT* value4) override;

private:
    ~CAddOn() override;
    IUnknown* FindInterface(REFIID iid) override;

    HRESULT TakeSite(IUnknown* site);
    void DropSite();
    void ListenTo(const Frame& frame);
    HRESULT OnBrowserEvent(const Event& event);
    static HRESULT OnPageEvent(const Event& event, const Frame& frame);
    static void ReadForm(const Frame& frame);
    void FillAndSubmit();
    static void Submit(void* addOn);

    CZyvComPtr<IUnknown> m_site;
    Frame m_topFrame;
    std::set<IWebBrowser2*> m_knownFrames; // kept alive by their connections
    std::list<CEventConnection> m_connections;
};

CAddOn::~CAddOn() {
    if (g_sitedAddOns.erase(this) != 0)
        ReportFault("an add-on was released while it still had its site");
}

IUnknown* CAddOn::FindInterface(REFIID iid) {
    if ((iid == IID_IObjectWithSite && IsRefused(Request::ObjectWithSite)) ||
        (iid == IID_IKvBho && IsRefused(Request::AddOnInterface)))
        return nullptr;
    return CComponent::FindInterface(iid);
}

HRESULT CAddOn::SetSite(IUnknown* site) {
    Note([&] { return site ? "SetSite(browser)" : "SetSite(null)"; });
    DropSite();
    const HRESULT answer = site ? TakeSite(site) : S_OK;
    if (SUCCEEDED(answer))
        Watcher().OnSite(site);
    return answer;
}

HRESULT CAddOn::TakeSite(IUnknown* site) {
    if (const HRESULT answer = Watcher().OnRequest(Request::SetSite); FAILED(answer))
        return answer;
    m_topFrame = FrameOf(site);
    if (!m_topFrame)
        return E_NOINTERFACE;
    m_site = site;
    g_sitedAddOns.insert(this);
    // As in most add-ons, the sink keeps its owner alive.
    m_connections.emplace_back(
        m_topFrame.Get(), DIID_DWebBrowserEvents2,
        [self = CZyvComPtr(this)](const Event& event) { return self->OnBrowserEvent(event); });
    return S_OK;
}

void CAddOn::DropSite() {
    if (m_site && IsRefused(Request::Unadvise)) {
        for (CEventConnection& connection : m_connections)
            connection.Abandon();
    }
    g_sitedAddOns.erase(this);
    m_connections.clear();
    m_knownFrames.clear();
    m_topFrame.Reset();
    m_site.Reset();
}

void CAddOn::ListenTo(const Frame& frame) {
    if (!m_knownFrames.insert(frame.Get()).second)
        return;
    // Whoever fires the event keeps the frame alive; a reference here would be a cycle.
    const auto handler = [source = frame.Get()](const Event& event) { return OnPageEvent(event, source); };
    m_connections.emplace_back(frame.Get(), kWindowEvents, handler);
    m_connections.emplace_back(frame.Get(), kDocumentEvents, handler);
}

HRESULT CAddOn::OnBrowserEvent(const Event& event) {
    const VARIANT* args = event.params.rgvarg;
    if (!event.bWellFormed || event.params.cArgs != 2 || args[0].vt != (VT_BYREF | VT_VARIANT)) {
        ReportFault("a browser event was malformed");
        return E_INVALIDARG;
    }
    const Frame frame = FrameIn(args[1]);
    if (m_site && !IsRefused(Request::ListenToFrame))
        ListenTo(frame);
    Note([&] { return event.Name() + " " + Describe(args[0].pvarVal); });
    Watcher().OnEvent(event.Name(), frame.Get());
    return S_OK;
}

HRESULT CAddOn::OnPageEvent(const Event& event, const Frame& frame) {
    if (!event.bWellFormed || event.params.cArgs != 0)
        ReportFault("a window or document event was malformed");
    Note([&] { return event.Name() + " " + Quote(UrlOf(frame)) + " " + ReadyStateOf(frame); });
    Watcher().OnEvent(event.Name(), frame.Get());
    return S_OK;
}

HRESULT CAddOn::UpdateToolbarPosition(VARIANT* window, VARIANT* visible, VARIANT* browserType,
                                      VARIANT* windowId, VARIANT* reserved) {
    if (reserved)
        ReportFault("the reserved argument of a toolbar position was not null");
    Note([&] {
        return "toolbar at (" + DescribeAll(std::array{window, visible, browserType, windowId}) + ")";
    });
    return S_OK;
}

HRESULT CAddOn::OnMessage(VARIANT* frameValue, VARIANT* nameValue, VARIANT* value1, VARIANT* value2,
                          VARIANT* value3, VARIANT* value4) {
    const Frame frame = FrameIn(*frameValue);
    const std::string name = nameValue->vt == VT_BSTR ? BstrToUtf8(nameValue->bstrVal) : Describe(nameValue);
    Note([&] {
        return "message " + name + " from " + Quote(UrlOf(frame)) + " (" +
               DescribeAll(std::array{value1, value2, value3, value4}) + ")";
    });
    Watcher().OnMessage(name, frame.Get());

    if (name == "AutoFill")
        ReadForm(frame);
    else if (name == "FillForms" && m_topFrame)
        FillAndSubmit();
    else if (name == "Crash")
        Crash();
    return S_OK;
}

void CAddOn::ReadForm(const Frame& frame) {
    const std::vector<Field> fields = ReadFields(ElementsOf(frame));
    for (const Field& field : fields)
        Note([&] { return "field " + Describe(field); });
    Watcher().OnFieldsRead(fields.size());
}

// Waiting for the thread keeps the order of a run the same every time.
void CAddOn::FillAndSubmit() {
    RunOnOtherThread([this] {
        FillForms(m_topFrame);
        Query<IKavitaneJSHost>(m_topFrame)->RunOnPluginThread(Submit, this);
    });
}

void CAddOn::Submit(void* addOn) {
    if (!g_sitedAddOns.contains(addOn))
        return;
    const std::string answer = SubmitForm(Frame(static_cast<CAddOn*>(addOn)->m_topFrame));
    Note([&] { return "submitForm answered " + answer; });
}

} // namespace

CZyvComPtr<IUnknown> MakeAddOn() {
    return static_cast<IObjectWithSite*>(new CAddOn);
}

} // namespace standin
