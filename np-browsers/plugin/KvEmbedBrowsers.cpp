// The script methods about browser windows, their frames and the pages' messages.
// An id that is not registered is no error: the extension's reports can overtake each other.
#include "np-browsers/plugin/KvEmbed.h"

#include "np-browsers/plugin/KvBrowser.h"
#include "np-browsers/plugin/KvBrowserFrame.h"

#include <algorithm>
#include <vector>

namespace {

constexpr ZyvAssertSite kFrameOfUnknownBrowser{"plugin", 283};
constexpr ZyvAssertSite kNoBrowserObject{"plugin", 682};

// Lets the toolbar, which the add-on makes on our thread, share the focus with the browser's window.
void JoinInputWith(HWND window) {
    const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
    const DWORD ours = GetCurrentThreadId();
    if (theirs != 0 && theirs != ours)
        AttachThreadInput(ours, theirs, TRUE);
}

CZyvComPtr<CKvBrowserFrameImpl> FindFrame(const CZyvComPtr<CKvBrowserImpl>& browser, const CNPVariant& id) {
    CZyvComPtr<CKvBrowserFrameImpl> frame;
    if (browser)
        browser->FindFrame(id, frame);
    return frame;
}

} // namespace

// A browser stays in the map while it detaches, so that an instance that ends meanwhile still finds it. To
// script it is already gone.
CZyvComPtr<CKvBrowserImpl> CKvEmbed::FindBrowser(const CNPVariant& id) const {
    const auto* entry = m_browsers.Lookup(id);
    return entry && !entry->value->IsDetached() ? entry->value : nullptr;
}

CZyvComPtr<CKvBrowserImpl> CKvEmbed::CreateBrowser(const CNPVariant& id) {
    // The copies of the id, the map's and the browser object's, come first: the browser may have no memory
    // for them.
    CNPVariant key, browserId;
    if (!key.Assign(id) || !browserId.Assign(id))
        return {};
    if (const auto* replaced = m_browsers.Lookup(id))
        DropBrowser(id, CZyvComPtr(replaced->value));
    // That ran the add-on, whose script calls may have ended the instance or taken the id again.
    if (!GetInstance() || m_browsers.Lookup(id))
        return {};
    auto browser = KvCreateComObject<CKvBrowserImpl>(std::move(browserId));
    if (!ZyvVerify(bool(browser), kNoBrowserObject) || !m_browsers.SetAt(std::move(key), browser))
        return {};
    return browser;
}

void CKvEmbed::DropBrowser(const CNPVariant& id, const CZyvComPtr<CKvBrowserImpl>& browser) {
    browser->Detach();
    if (const auto* entry = m_browsers.Lookup(id); entry && entry->value == browser)
        m_browsers.RemoveKey(id);
}

void CKvEmbed::DropAllBrowsers() {
    std::vector<CZyvComPtr<CKvBrowserImpl>> browsers;
    for (const auto& [id, browser] : m_browsers)
        browsers.push_back(browser);
    for (const auto& browser : browsers)
        browser->Detach();

    // Script may have added more meanwhile.
    const auto remaining = std::move(m_browsers);
    for (const auto& [id, browser] : remaining)
        browser->Detach();
}

bool CKvEmbed::CheckOptionalArgType(const CNPVariant& arg, NPVariantType expected, int number) {
    return arg.IsVoid() || CheckArgType(arg, expected, number);
}

bool CKvEmbed::AddBrowser(const Call& call) {
    const CNPVariant& id = call.args[0];
    const CNPVariant& script = call.args[1];
    if (!CheckArgType(script, NPVariantType_Object, 2))
        return false;
    const auto browser = CreateBrowser(id);
    if (!browser)
        return SetException("Can not initialize Kavitane");

    CZyvStringA error;
    if (browser->Attach(*this, GetInstance(), CNPObjectRef(GetInstance(), script), error))
        return true;
    DropBrowser(id, browser);
    return SetException("%s", error.GetString());
}

bool CKvEmbed::RemoveBrowser(const Call& call) {
    if (const auto browser = FindBrowser(call.args[0]))
        DropBrowser(call.args[0], browser);
    return true;
}

bool CKvEmbed::UpdateToolbarPosition(const Call& call) {
    const CNPVariant& visible = call.args[1];
    const CNPVariant& windowId = call.args[2];
    const CNPVariant& windowType = call.args[3];
    const auto browser = FindBrowser(call.args[0]);
    if (!browser)
        return true;

    browser->ChangeToolbarState([&](KvToolbarState& state) {
        if (!visible.IsVoid())
            state.bVisible = visible.ToBool();
        if (!windowId.IsVoid())
            state.browserWindowId = windowId.ToString();
        if (!windowType.IsVoid()) {
            const bool bPopup = windowType.ToStringA() == "popup";
            if (bPopup && !state.bPopup)
                state.bUserHidden = false;
            state.bPopup = bPopup;
        }
    });
    PlaceToolbar(*browser.Get(), visible.ToBool());
    return true;
}

void CKvEmbed::PlaceToolbar(CKvBrowserImpl& browser, bool bSearchForWindow) {
    const KvToolbarState known = browser.GetToolbarState();
    HWND window = known.reportedWindow;
    if (!IsWindow(window))
        window = bSearchForWindow ? FindBrowserWindow() : nullptr;
    if (!window)
        window = GetPluginWindow();
    browser.ChangeToolbarState([&](KvToolbarState& state) { state.toolbarWindow = window; });

    if (known.bVisible)
        JoinInputWith(window);
    browser.SendToolbarPosition(m_settings.browserType);
}

bool CKvEmbed::AddFrame(const Call& call) {
    const CNPVariant& frameId = call.args[1];
    const bool bTop = call.args[2].ToBool();
    const CNPVariant& url = call.args[3];
    const CNPVariant& readyState = call.args[4];
    const CNPVariant& script = call.args[5];
    if (!CheckOptionalArgType(url, NPVariantType_String, 4) ||
        !CheckOptionalArgType(script, NPVariantType_Object, 6))
        return false;
    const auto browser = FindBrowser(call.args[0]);
    if (!browser) {
        ZyvReport(kFrameOfUnknownBrowser);
        return true;
    }

    if (bTop && !browser->SetTopFrameId(frameId))
        return false;
    const CNPObjectRef page(GetInstance(), script);
    CZyvComPtr<CKvBrowserFrameImpl> frame;
    if (browser->FindFrame(frameId, frame)) {
        if (!frame->Attach(browser.Get(), frameId, page))
            return false;
    } else if (!browser->GetOrCreateFrame(frameId, bTop, page, frame)) {
        return false;
    }
    frame->SetUrl(url);
    frame->OnNavigated(readyState.ToString());
    return true;
}

bool CKvEmbed::RemoveFrame(const Call& call) {
    const CNPVariant& frameId = call.args[1];
    const auto browser = FindBrowser(call.args[0]);
    if (const auto frame = FindFrame(browser, frameId)) {
        frame->OnUnloaded();
        if (call.args[2].ToBool())
            browser->RemoveFrame(frameId, *frame.Get());
    }
    return true;
}

bool CKvEmbed::UpdateFrame(const Call& call) {
    const CNPVariant& url = call.args[2];
    const CNPVariant& readyState = call.args[3];
    if (!CheckOptionalArgType(url, NPVariantType_String, 3))
        return false;
    if (const auto frame = FindFrame(FindBrowser(call.args[0]), call.args[1])) {
        if (!url.IsVoid())
            frame->SetUrl(url);
        if (!readyState.IsVoid())
            frame->OnReadyStateChanged(readyState.ToString());
    }
    return true;
}

bool CKvEmbed::OnMessage(const Call& call) {
    const CNPVariant& name = call.args[2];
    const KvMessageValues values = {&call.args[3], &call.args[4], &call.args[5], &call.args[6]};
    if (!CheckArgType(name, NPVariantType_String, 3))
        return false;
    if (!std::ranges::all_of(values, &CNPVariant::HasVARIANTForm))
        return SetException("bad parameter");
    const auto browser = FindBrowser(call.args[0]);
    const auto frame = FindFrame(browser, call.args[1]);
    if (!frame)
        return true;

    if (name.ToStringA() == "GetHWnd") {
        const HWND window = static_cast<HWND>(LongToHandle(values[0]->ToInt()));
        browser->ChangeToolbarState([&](KvToolbarState& state) { state.reportedWindow = window; });
        PlaceToolbar(*browser.Get(), false);
    } else {
        frame->RelayMessage(name, values);
    }
    return true;
}
