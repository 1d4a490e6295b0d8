#include "np-browsers/plugin/KvPlugin.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "np-browsers/npapi-lib/npapi-call-queue.h"
#include "np-browsers/plugin/KvEmbed.h"
#include "np-browsers/plugin/KvModuleLock.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"

CKvPlugin::CKvPlugin(NPP instance) : m_instance(instance) {
    KvLockModuleInMemory(false, m_instance);
}

CKvPlugin::~CKvPlugin() {
    KvUnlockModule(false, m_instance);
}

CKvPlugin* CKvPlugin::FromInstance(NPP instance) {
    auto* plugin = instance ? static_cast<CKvPlugin*>(instance->pdata) : nullptr;
    return plugin && !plugin->m_bEnding ? plugin : nullptr;
}

bool CKvPlugin::Init() {
    CZyvString path = g_strEngineDllPath;
    if (path.IsEmpty() && !KvFindEngineDll(L"..\\..\\Kavitane.dll", ZyvGetModuleInfo().dllFolder, path))
        return false;
    if (!m_engineProbe.Load(path))
        return false;
    g_strEngineDllPath = path;
    return true;
}

void CKvPlugin::Shutdown() {
    m_bEnding = true;
    if (m_scriptableObject)
        InvokeNoArgs("Uninitialize");
    while (!m_embeds.empty())
        m_embeds.back()->LeaveInstance();
    m_scriptableObject.Release();
    // With every browser detached, nobody can queue another call.
    NPDropQueuedCalls(m_instance);
    m_engineProbe.Release();
}

void CKvPlugin::ForgetDestroyedEmbed(CKvEmbed* embed) {
    RemoveEmbed(embed);
    if (m_scriptableObject.Get() == embed)
        m_scriptableObject.Abandon();
}

NPObject* CKvPlugin::GetScriptableObject(NPP instance) {
    CKvPlugin* plugin = FromInstance(instance);
    if (!plugin)
        return nullptr;
    if (!plugin->m_scriptableObject)
        plugin->m_scriptableObject.Create(instance, CKvEmbed::GetClass());
    return CNPObjectPtr(plugin->m_scriptableObject.Get()).Detach();
}

void CKvPlugin::SetWindow(const NPWindow& window) {
    CZyvCritSecLock lock(m_windowLock);
    m_window = window;
}

HWND CKvPlugin::GetWindowHandle() const {
    CZyvCritSecLock lock(m_windowLock);
    return static_cast<HWND>(m_window.window);
}

void CKvPlugin::InvokeNoArgs(const char* method) {
    CNPVariant dropped;
    m_scriptableObject.Invoke(NPN_GetStringIdentifier(method), dropped);
}
