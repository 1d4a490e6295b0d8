// The entry points of the stand-in Kavitane.dll.
#include "stand-ins/product/Component.h"

#include "platform/product/KvProduct.h"

namespace standin {
namespace {

constinit const ProductLink* g_pLink = nullptr;
constinit CProductWatcher g_quietWatcher;

CZyvComPtr<IUnknown> MakeProbe() {
    return new CComponent<Component::Probe, IUnknown>;
}

struct ProductClass {
    const CLSID& id;
    Component component;
    CZyvComPtr<IUnknown> (*make)();
};

constexpr ProductClass kClasses[] = {
    {CLSID_KvEngineProbe, Component::Probe, MakeProbe},
    {CLSID_KvEngine, Component::Engine, MakeEngine},
    {CLSID_KvBho, Component::AddOn, MakeAddOn},
    {CLSID_KvOptions, Component::Options, MakeOptions},
};

class CClassFactory : public CComObject<IClassFactory> {
public:
    explicit CClassFactory(const ProductClass& productClass) : m_class(productClass) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
        *result = nullptr;
        const HRESULT answer = outer ? CLASS_E_NOAGGREGATION : Watcher().OnCreate(m_class.component);
        return FAILED(answer) ? answer : m_class.make()->QueryInterface(iid, result);
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    const ProductClass& m_class;
};

} // namespace

CProductWatcher& Watcher() {
    return g_pLink && g_pLink->watcher ? *g_pLink->watcher : g_quietWatcher;
}

void ReportFault(const char* text) {
    if (g_pLink)
        g_pLink->reportFault(text);
}

} // namespace standin

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** result) {
    using namespace standin;
    *result = nullptr;
    for (const ProductClass& productClass : kClasses) {
        if (productClass.id == classId)
            return MakeObject<CClassFactory>(productClass)->QueryInterface(iid, result);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* processEnds) {
    using namespace standin;
    if (reason == DLL_PROCESS_ATTACH) {
        if (const auto getLink = ZyvGetProc<GetProductLinkProc>(GetModuleHandleW(nullptr), kGetProductLink))
            g_pLink = getLink();
    }
    if (reason == DLL_PROCESS_DETACH && !processEnds && g_nLiveObjects != 0)
        ReportFault("Kavitane.dll was freed while objects of it were alive");
    return TRUE;
}
