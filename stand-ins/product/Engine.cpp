// The stand-in for the product's engine. It keeps the properties it is given and notes the rest.
#include "stand-ins/product/Component.h"

#include "platform/product/KvProduct.h"
#include "stand-ins/common/text.h"

#include <map>

namespace standin {
namespace {

std::string DescribeWindow(HWND window) {
    return "window " + std::to_string(HandleToLong(window));
}

class CEngine : public CComponent<Component::Engine, IKvEngine> {
public:
    HRESULT STDMETHODCALLTYPE Reserved3() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved4() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved5() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved6() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return ReservedSlot(); }
    HRESULT STDMETHODCALLTYPE Reserved9() override { return ReservedSlot(); }

    // The value counts the calls, as long as the caller keeps it between them.
    HRESULT STDMETHODCALLTYPE EnsureUptodate(LONG* value) override {
        ++*value;
        return Watcher().OnRequest(Request::EngineCall);
    }

    HRESULT STDMETHODCALLTYPE OnMessage(LONG reserved, const wchar_t* json, HWND window) override {
        if (reserved != 0)
            ReportFault("the reserved argument of an engine message was not 0");
        Note([&] { return "engine message for " + DescribeWindow(window) + ": " + ToUtf8(json); });
        return Watcher().OnRequest(Request::EngineCall);
    }

    // A property that was never set reads as "value of NAME".
    HRESULT STDMETHODCALLTYPE GetProp(const wchar_t* name, BSTR* text) override {
        const auto found = m_properties.find(name);
        *text = CZyvBstr(found != m_properties.end() ? found->second : L"value of " + std::wstring(name))
                    .Detach();
        return Watcher().OnRequest(Request::EngineCall);
    }

    HRESULT STDMETHODCALLTYPE SetProp(const wchar_t* name, const wchar_t* json) override {
        m_properties[name] = json;
        Note([&] { return "engine property " + ToUtf8(name) + ": " + ToUtf8(json); });
        return Watcher().OnRequest(Request::EngineCall);
    }

    HRESULT STDMETHODCALLTYPE SetCurrentBrowser(HWND mainWindow, IUnknown* topFrame, LONG reserved1,
                                                LONG reserved2) override {
        if (reserved1 != 0 || reserved2 != 0)
            ReportFault("the reserved arguments of SetCurrentBrowser were not 0");
        Note([&] { return "engine's current browser is in " + DescribeWindow(mainWindow); });
        Watcher().OnCurrentBrowser(topFrame);
        return Watcher().OnRequest(Request::EngineCall);
    }

private:
    std::map<std::wstring, std::wstring> m_properties;
};

} // namespace

CZyvComPtr<IUnknown> MakeEngine() {
    return new CEngine;
}

} // namespace standin
