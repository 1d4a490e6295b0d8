// The script methods that go to the product's engine, its user interface and its options.
#include "np-browsers/plugin/KvEmbed.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "np-browsers/plugin/KvBrowser.h"
#include "np-browsers/plugin/KvBrowserFrame.h"
#include "np-browsers/plugin/KvEngineDll.h"
#include "np-browsers/plugin/KvIdentity.h"
#include "zyv-lib/portable/json/zyv-json-reader.h"
#include "zyv-lib/portable/json/zyv-json-writer.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/windows/ZyvCom.h"
#include "zyv-lib/windows/ZyvComHolders.h"
#include "zyv-lib/windows/ZyvWin.h"

#include <docobj.h>

namespace {

constexpr ZyvAssertSite kEngineMissing{"plugin", 472};
constexpr ZyvAssertSite kTopFrameWithoutIdentity{"plugin", 518};
constexpr ZyvAssertSite kCurrentBrowserRefused{"plugin", 522};
constexpr ZyvAssertSite kRectNotAString{"plugin", 538};
constexpr ZyvAssertSite kBadRect{"plugin", 544};
constexpr ZyvAssertSite kReceiverNotAnObject{"plugin", 559};
constexpr ZyvAssertSite kSettingsNotRead{"plugin", 568};
constexpr ZyvAssertSite kValueNotStored{"plugin", 572};
constexpr ZyvAssertSite kUiItemsRefused{"plugin", 602};
constexpr ZyvAssertSite kUnknownUiItemsKind{"plugin", 606};
constexpr ZyvAssertSite kUiEventRefused{"plugin", 625};

void ReportIfFailed(HRESULT result, const ZyvAssertSite& site) {
    if (FAILED(result))
        ZyvReport(site, result);
}

CZyvString JsonMember(const CZyvString& key, const CZyvString& value) {
    return L"\"" + ZyvJsonEscapeString(key) + L"\": \"" + ZyvJsonEscapeString(value) + L"\"";
}

CZyvString WindowClosedMessage(const CZyvString& windowId) {
    return L"{\n" + JsonMember(L"type", L"browser-window-closed") + L",\n" +
           JsonMember(L"window_id", windowId) + L"}";
}

LONG Middle(LONG from, LONG to) {
    return static_cast<LONG>((int64_t{from} + to) / 2);
}

void ClickCentre(HWND window, const RECT& client) {
    POINT corners[] = {{client.left, client.top}, {client.right, client.bottom}};
    MapWindowPoints(window, HWND_DESKTOP, corners, std::size(corners));
    POINT mouse;
    ZyvScreenToMouseCoords({Middle(corners[0].x, corners[1].x), Middle(corners[0].y, corners[1].y)}, mouse);
    ZyvClickAt(mouse.x, mouse.y);
}

} // namespace

// Empty when the engine cannot be made.
CZyvComPtr<IKvEngine> CKvEmbed::EnsureEngine() {
    if (m_engine)
        return m_engine;
    CZyvComPtr<IKvEngine> engine;
    const HRESULT created = ZyvCreateObjectFromDll(g_strEngineDllPath, CLSID_KvEngine, IID_IKvEngine,
                                                   engine.ReceiveVoid(), m_module);
    if (SUCCEEDED(created) && ZyvVerify(bool(engine), kEngineMissing) && GetInstance())
        m_engine = engine;
    return m_engine;
}

bool CKvEmbed::OnWindowRemoved(const Call& call) {
    if (const auto engine = EnsureEngine())
        engine->OnMessage(0, WindowClosedMessage(call.args[0].ToString()), nullptr);
    return true;
}

bool CKvEmbed::GetProp(const Call& call) {
    const CZyvString name = call.args[0].ToString();
    if (name == L"version")
        return call.result.SetString(kKvVersion);
    const auto engine = EnsureEngine();
    CZyvBstr text;
    if (!engine || FAILED(engine->GetProp(name, text.Receive())))
        return false;
    return call.result.SetString(ZyvStringToUtf8(CZyvString(text.View())).View());
}

bool CKvEmbed::InitUI(const Call&) {
    if (!EnsureEngine())
        return SetException("Can not load Kavitane.DLL");
    m_mainWindow = FindBrowserWindowByRect({});
    return true;
}

bool CKvEmbed::SetCurrentBrowser(const Call& call) {
    const auto engine = m_engine;
    const auto browser = FindBrowser(call.args[0]);
    if (!engine || !IsWindow(m_mainWindow) || !browser)
        return true;
    CZyvComPtr<IUnknown> topFrame;
    const HRESULT asked = browser->GetTopFrame()->QueryInterface(IID_IUnknown, topFrame.ReceiveVoid());
    if (ZyvVerify(SUCCEEDED(asked), kTopFrameWithoutIdentity))
        ReportIfFailed(engine->SetCurrentBrowser(m_mainWindow, topFrame.Get(), 0, 0), kCurrentBrowserRefused);
    return true;
}

bool CKvEmbed::ParseRect(const CZyvString& json, RECT& rect, CZyvString& error) {
    static constexpr std::pair<const wchar_t*, LONG RECT::*> kSides[] = {
        {L"left", &RECT::left}, {L"top", &RECT::top}, {L"right", &RECT::right}, {L"bottom", &RECT::bottom}};

    CZyvJsonValuePtr root;
    if (!ZyvJsonParse(json, root, error))
        return false;
    bool bAnySide = false;
    for (const auto& [name, side] : kSides) {
        int position = 0;
        bAnySide |= root->GetIntAt(name, position);
        rect.*side = position;
    }
    if (!bAnySide)
        error = L"not a rect";
    return bAnySide;
}

bool CKvEmbed::FocusSearchBox(const Call& call) {
    if (!IsWindow(m_mainWindow))
        return true;
    RECT box;
    CZyvString error;
    if (!CheckArgType(call.args[0], NPVariantType_String, 1)) {
        ZyvReport(kRectNotAString);
    } else if (!ParseRect(call.args[0].ToString(), box, error)) {
        ZyvReport(kBadRect, 0, error);
    } else {
        m_mainWindow = FindBrowserWindowByRect({});
        ClickCentre(m_mainWindow, box);
    }
    return true;
}

bool CKvEmbed::EnsureUptodate(const Call& call) {
    if (!CheckArgType(call.args[0], NPVariantType_Object, 1)) {
        ZyvReport(kReceiverNotAnObject);
        return SetException("bad parameter");
    }
    const auto engine = m_engine;
    if (!engine)
        return true;

    const HRESULT state = engine->EnsureUptodate(&m_uptodateValue);
    const CNPObjectRef receiver(GetInstance(), call.args[0]);
    const CNPVariant value(int32_t{m_uptodateValue});
    if (FAILED(state)) {
        ZyvReport(kSettingsNotRead, state);
    } else if (!receiver || !receiver.SetProperty(NPN_GetStringIdentifier("value"), value)) {
        ZyvReport(kValueNotStored);
    } else {
        call.result = CNPVariant(state == S_OK);
        return true;
    }
    return SetException("Can not read Kavitane settings");
}

bool CKvEmbed::SetUIItemsInfo(const Call& call) {
    const auto engine = m_engine;
    if (!engine)
        return true;
    if (call.args[0].ToStringA() != "toolbar") {
        ZyvReport(kUnknownUiItemsKind);
        return true;
    }
    m_mainWindow = FindBrowserWindowByRect({});
    ReportIfFailed(engine->SetProp(L"ui-items", call.args[1].ToString()), kUiItemsRefused);
    return true;
}

bool CKvEmbed::OnUIEvent(const Call& call) {
    if (const auto engine = m_engine; engine && IsWindow(m_mainWindow))
        ReportIfFailed(engine->OnMessage(0, call.args[0].ToString(), m_mainWindow), kUiEventRefused);
    return true;
}

bool CKvEmbed::ShowOptions(const Call&) {
    CZyvComPtr<IKvOptions> options;
    HRESULT result =
        ZyvCreateObjectFromDll(nullptr, CLSID_KvOptions, IID_IKvOptions, options.ReceiveVoid(), m_module);
    if (SUCCEEDED(result)) {
        const auto commands = options.Query<IOleCommandTarget>(IID_IOleCommandTarget);
        if (!commands)
            return SetException("Can not show Options");
        CZyvVariant input;
        result = commands->Exec(&CLSID_KvOptions, 0, 0, &input, nullptr);
    }
    return SUCCEEDED(result) || FailWithSystemError("Can not show Options: %s", result);
}
