// What the add-on asks of a frame and the extension's script carries out.
#include "np-browsers/plugin/KvBrowserFrame.h"

#include "np-browsers/npapi-lib/npapi-async-call.h"
#include "platform/runtime/KvGuard.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr ZyvAssertSite kScriptCallFailed{"plugin", 1039};

HRESULT ResultOf(bool bDone) {
    return bDone ? S_OK : E_FAIL;
}

// As far as the last one given, with the gaps void. False for a kind that script cannot take.
bool ConvertArgs(std::initializer_list<const VARIANT*> given, std::vector<NPPlainValue>& args) {
    size_t count = 0;
    for (const VARIANT* arg : given) {
        const std::optional<NPPlainValue> value = arg ? NPPlainValueFromVARIANT(*arg) : NPPlainValue();
        if (!value)
            return false;
        args.push_back(*value);
        if (arg)
            count = args.size();
    }
    args.resize(count);
    return true;
}

HRESULT CallNow(const CNPObjectRef& page, const char* function, std::span<const NPPlainValue> args,
                VARIANT* result) {
    CNPVariant answer;
    if (!CNPAsyncCall(page, function, args).Invoke(answer)) {
        ZyvReport(kScriptCallFailed);
        return E_FAIL;
    }
    if (result)
        KvStoreText(*result, answer.ToString());
    return S_OK;
}

bool ShowsToolbar(const KvToolbarState& state, const KvEmbedSettings& settings) {
    if (!state.bVisible)
        return false;
    if (!state.bPopup)
        return settings.bToolbarVisible;
    return (settings.bPopupToolbar || settings.bToolbarVisible) && !state.bUserHidden;
}

} // namespace

STDMETHODIMP CKvBrowserFrameImpl::CallJS(BSTR name, VARIANT_BOOL bAsync, VARIANT* arg1, VARIANT* arg2,
                                         VARIANT* arg3, VARIANT* arg4, VARIANT* arg5, VARIANT* result) {
    return KvGuardCom([&] {
        if (!name || m_lifeline.IsCut())
            return E_FAIL;
        const CZyvStringA function(name);
        if (function == "ResetInputElements") {
            SetElements({});
            return S_OK;
        }
        if (m_page.IsEmpty())
            return E_FAIL;
        std::vector<NPPlainValue> args;
        if (!ConvertArgs({arg1, arg2, arg3, arg4, arg5}, args))
            return E_INVALIDARG;

        if (bAsync)
            return ResultOf(m_page.InvokeAsync(function, std::move(args)));
        const CNPObjectRef page = m_page.GetOnPluginThread();
        return page ? CallNow(page, function, args, result) : RPC_E_WRONG_THREAD;
    });
}

STDMETHODIMP CKvBrowserFrameImpl::RunOnPluginThread(void (*callback)(void* data), void* data) {
    return KvGuardCom(
        [&] { return callback ? ResultOf(m_browser->RunOnPluginThread(callback, data)) : E_POINTER; });
}

STDMETHODIMP CKvBrowserFrameImpl::GetToolbarVisible(VARIANT_BOOL* visible) {
    return KvGuardCom([&] {
        const std::optional<KvEmbedSettings> settings = m_browser->GetEmbedSettings();
        const bool bShown = settings && ShowsToolbar(m_browser->GetToolbarState(), *settings);
        return m_lifeline.AnswerBool(visible, bShown, E_INVALIDARG);
    });
}

STDMETHODIMP CKvBrowserFrameImpl::ShowToolbar(VARIANT_BOOL bShow) {
    return KvGuardCom([&] {
        m_browser->ChangeToolbarState([&](KvToolbarState& state) { state.bUserHidden = !bShow; });
        return ResultOf(m_browser->InvokeScriptAsync("OnShowToolbar", bShow != VARIANT_FALSE));
    });
}

STDMETHODIMP CKvBrowserFrameImpl::ShowBrowserBar(VARIANT*, VARIANT* show, VARIANT*) {
    return KvGuardCom([&] {
        if (!show)
            return E_POINTER;
        return ResultOf(m_browser->InvokeScriptAsync("ShowToolbar", show->boolVal != VARIANT_FALSE));
    });
}

STDMETHODIMP CKvBrowserFrameImpl::Navigate(BSTR url, VARIANT*, VARIANT* target, VARIANT*, VARIANT*) {
    return KvGuardCom([&] {
        const bool bNewWindow = target && target->vt == VT_BSTR && CZyvString(target->bstrVal) == L"_blank";
        return ResultOf(m_page.InvokeAsync("Navigate", {ZyvStringToUtf8(url), bNewWindow}));
    });
}

STDMETHODIMP CKvBrowserFrameImpl::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                                            VARIANT*) {
    if (!url || url->vt != VT_BSTR)
        return E_INVALIDARG;
    CZyvVariant noHeaders;
    return Navigate(url->bstrVal, flags, target, postData, &noHeaders);
}
