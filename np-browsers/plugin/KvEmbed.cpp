// The scriptable object's life, its dispatcher, and the methods that set it up.
#include "np-browsers/plugin/KvEmbed.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "np-browsers/npapi-lib/npapi-string.h"
#include "np-browsers/plugin/KvBrowser.h"
#include "np-browsers/plugin/KvPlugin.h"
#include "platform/com/KvComModule.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <algorithm>

namespace {

constexpr ZyvAssertSite kHostNotAnObject{"plugin", 125};
constexpr ZyvAssertSite kBrowserTypeNotAString{"plugin", 135};

constexpr int32_t kTestPropertyValue = 55;

// The name of a method or property, whose identifier is fetched on first use and kept for good.
class CScriptName {
public:
    constexpr CScriptName(const char* text) : m_text(text) {}

    NPIdentifier GetIdentifier() const {
        if (!m_identifier)
            m_identifier = NPN_GetStringIdentifier(m_text);
        return m_identifier;
    }

private:
    const char* m_text;
    mutable NPIdentifier m_identifier = nullptr;
};

constinit CScriptName g_testProperty = "test_prop1";

struct ArgCount {
    uint32_t least = 0;
    uint32_t most = UINT32_MAX;
};

constexpr ArgCount kAnyArgs;

constexpr ArgCount AtLeast(uint32_t count) {
    return {.least = count};
}

constexpr ArgCount AtMost(uint32_t count) {
    return {.most = count};
}

} // namespace

struct CKvEmbed::Method {
    CScriptName name;
    ArgCount argCount;
    bool (CKvEmbed::*handler)(const Call& call);
};

std::span<const CKvEmbed::Method> CKvEmbed::GetMethods() {
    static constinit Method methods[] = {
        {"Initialize", AtLeast(2), &CKvEmbed::Initialize},
        {"Uninitialize", kAnyArgs, &CKvEmbed::Uninitialize},
        {"addBrowser", AtLeast(2), &CKvEmbed::AddBrowser},
        {"removeBrowser", AtLeast(1), &CKvEmbed::RemoveBrowser},
        {"addFrame", AtLeast(6), &CKvEmbed::AddFrame},
        {"removeFrame", AtLeast(3), &CKvEmbed::RemoveFrame},
        {"updateFrame", AtLeast(4), &CKvEmbed::UpdateFrame},
        {"onWindowRemoved", AtLeast(1), &CKvEmbed::OnWindowRemoved},
        {"onMessage", AtMost(7), &CKvEmbed::OnMessage},
        {"updateToolbarPosition", AtMost(4), &CKvEmbed::UpdateToolbarPosition},
        {"setToolbarVisible", AtLeast(1), &CKvEmbed::SetToolbarVisible},
        {"setPopupToolbar", AtLeast(1), &CKvEmbed::SetPopupToolbar},
        {"getHWnd", kAnyArgs, &CKvEmbed::GetHWnd},
        {"getProp", AtLeast(1), &CKvEmbed::GetProp},
        {"initUI", kAnyArgs, &CKvEmbed::InitUI},
        {"setCurrentBrowser", AtLeast(1), &CKvEmbed::SetCurrentBrowser},
        {"focusSearchBox", AtLeast(1), &CKvEmbed::FocusSearchBox},
        {"ensureUptodate", AtLeast(1), &CKvEmbed::EnsureUptodate},
        {"getUIItems", AtLeast(1), &CKvEmbed::GetProp},
        {"setUIItemsInfo", AtLeast(2), &CKvEmbed::SetUIItemsInfo},
        {"onUIEvent", AtLeast(1), &CKvEmbed::OnUIEvent},
        {"showOptions", kAnyArgs, &CKvEmbed::ShowOptions},
        {"test", kAnyArgs, &CKvEmbed::Test},
    };
    return methods;
}

CKvEmbed::CKvEmbed(NPP instance) : CNPScriptableObjectImpl(instance) {
    if (CKvPlugin* plugin = CKvPlugin::FromInstance(instance))
        plugin->AddEmbed(this);
    else
        ForgetInstance();
}

CKvEmbed::~CKvEmbed() {
    // Attached browsers keep us alive, and so does the instance if we are its own object. If either does, the
    // host is destroying us regardless of our count.
    for (const auto& [id, browser] : m_browsers)
        browser->AbandonEmbedObject();
    SignOut(true);
    ReleaseAll();
}

void CKvEmbed::LeaveInstance() {
    const CNPObjectPtr keepAlive(this);
    SignOut(false);
    ReleaseAll();
}

void CKvEmbed::SignOut(bool bDestroyed) {
    CZyvCritSecLock lock(m_lock);
    if (!GetInstance())
        return;
    if (bDestroyed)
        GetPlugin()->ForgetDestroyedEmbed(this);
    else
        GetPlugin()->RemoveEmbed(this);
    ForgetInstance();
}

void CKvEmbed::ReleaseAll() {
    m_host.Release();
    DropAllBrowsers();
    m_engine.Reset();
    m_module.Reset();
}

KvEmbedSettings CKvEmbed::GetSettings() const {
    CZyvCritSecLock lock(m_lock);
    return m_settings;
}

HWND CKvEmbed::GetPluginWindow() const {
    CZyvCritSecLock lock(m_lock);
    return GetInstance() ? GetPlugin()->GetWindowHandle() : nullptr;
}

bool CKvEmbed::HandleMethod(NPIdentifier name, NPOperation operation, CNPArgs args, CNPVariant* result,
                            NPIdentifier* names, uint32_t* nameCount) {
    const std::span<const Method> methods = GetMethods();
    const auto identifierOf = [](const Method& method) { return method.name.GetIdentifier(); };
    if (operation == NPOperation::Enumerate) {
        if (names)
            std::ranges::transform(methods, names, identifierOf);
        if (nameCount)
            *nameCount = methods.size();
        return true;
    }

    // A name whose identifier the browser could not give is none of ours, nor is the null one of the default
    // method.
    const auto method = name ? std::ranges::find(methods, name, identifierOf) : methods.end();
    if (operation == NPOperation::Has)
        return method != methods.end();
    if (operation != NPOperation::Invoke || method == methods.end())
        return FailUnknown("method", name);
    CNPVariant dropped;
    return InvokeMethod(*method, {args, result ? *result : dropped});
}

bool CKvEmbed::InvokeMethod(const Method& method, const Call& call) {
    if (!GetInstance())
        return false;
    const uint32_t count = call.args.GetCount();
    if (count < method.argCount.least)
        return SetException("Need %d arg(s)", method.argCount.least);
    if (count > method.argCount.most)
        return SetException("Too many args %d, must be %d or less", count, method.argCount.most);

    const KvEngineDllPin pin = GetPlugin()->PinEngineDll();
    const CNPObjectPtr keepAlive(this);
    return (this->*method.handler)(call);
}

bool CKvEmbed::HandleProperty(NPIdentifier name, NPOperation operation, CNPVariant* result,
                              const CNPVariant* value, NPIdentifier* names, uint32_t* nameCount) {
    if (operation == NPOperation::Enumerate) {
        if (names)
            *names = g_testProperty.GetIdentifier();
        if (nameCount)
            *nameCount = 1;
        return true;
    }

    const bool bKnown = name && name == g_testProperty.GetIdentifier();
    if (operation == NPOperation::Has)
        return bKnown;
    if (!GetInstance())
        return false;
    if (bKnown && operation == NPOperation::Set)
        return value || SetException("wrong args - value ptr is NULL");
    if (!bKnown || operation != NPOperation::Get)
        return FailUnknown("property", name);
    if (!result)
        return SetException("wrong args - result ptr is NULL");
    *result = CNPVariant(kTestPropertyValue);
    return true;
}

bool CKvEmbed::FailUnknown(const char* kind, NPIdentifier name) {
    return SetException("Unknown %s %s", kind, NPIdentifierToStringA(name).GetString());
}

bool CKvEmbed::FailWithSystemError(const char* format, int code) {
    return SetException(format, ZyvStringToUtf8(ZyvGetErrorText(code)).GetString());
}

bool CKvEmbed::Initialize(const Call& call) {
    if (const CNPVariant& host = call.args[0]; !host.IsEmpty()) {
        if (!CheckArgType(host, NPVariantType_Object, 1))
            return ZyvReport(kHostNotAnObject);
        m_module.Reset();
        m_module = g_comModule.LoadLibraryIsolated(g_strEngineDllPath);
        if (!m_module)
            return FailWithSystemError("Can not load Kavitane.DLL: %s", GetLastError());
        m_host = CNPObjectRef(GetInstance(), host);
    }
    if (const CNPVariant& browserType = call.args[1]; !browserType.IsEmpty()) {
        if (!CheckArgType(browserType, NPVariantType_String, 2))
            return ZyvReport(kBrowserTypeNotAString);
        const CZyvString text = browserType.ToString();
        CZyvCritSecLock lock(m_lock);
        m_settings.browserType = text;
    }
    return true;
}

bool CKvEmbed::Uninitialize(const Call&) {
    ReleaseAll();
    return true;
}

bool CKvEmbed::SetToolbarVisible(const Call& call) {
    CZyvCritSecLock lock(m_lock);
    m_settings.bToolbarVisible = call.args[0].ToBool();
    return true;
}

bool CKvEmbed::SetPopupToolbar(const Call& call) {
    CZyvCritSecLock lock(m_lock);
    m_settings.bPopupToolbar = call.args[0].ToBool();
    return true;
}

bool CKvEmbed::Test(const Call&) {
    MessageBoxW(nullptr, L"test", L"Kavitane", MB_OK);
    return true;
}
