// The doors of the DLL: DllMain, the three exports, and the entries that the browser calls for an instance.
#include "error-report/KvErrorCatcher.h"
#include "np-browsers/npapi-lib/npapi-browser.h"
#include "np-browsers/plugin/KvIdentity.h"
#include "np-browsers/plugin/KvPlugin.h"
#include "platform/com/KvComModule.h"
#include "platform/runtime/KvGuard.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"

#include <memory>

namespace {

constexpr int32_t kReadyForAnyAmount = 0x0FFFFFFF;

NPError NPP_New(char*, NPP instance, uint16_t, int16_t, char**, char**, NPSavedData*) {
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    std::unique_ptr<CKvPlugin> plugin(new (std::nothrow) CKvPlugin(instance));
    if (!plugin)
        return NPERR_OUT_OF_MEMORY_ERROR;
    if (!plugin->Init())
        return NPERR_GENERIC_ERROR;
    instance->pdata = plugin.release();
    return NPERR_NO_ERROR;
}

NPError NPP_Destroy(NPP instance, NPSavedData**) {
    CKvPlugin* plugin = CKvPlugin::FromInstance(instance);
    if (!plugin)
        return NPERR_INVALID_INSTANCE_ERROR;
    // From here on the entries find no instance: a host that destroys it again meanwhile destroys nothing.
    plugin->Shutdown();
    delete plugin;
    instance->pdata = nullptr;
    return NPERR_NO_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* window) {
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    if (!window)
        return NPERR_INVALID_PARAM;
    CKvPlugin* plugin = CKvPlugin::FromInstance(instance);
    if (!plugin)
        return NPERR_GENERIC_ERROR;
    plugin->SetWindow(*window);
    return NPERR_NO_ERROR;
}

template <typename T>
NPError Answer(void* value, T answer) {
    if (!value)
        return NPERR_INVALID_PARAM;
    *static_cast<T*>(value) = answer;
    return NPERR_NO_ERROR;
}

NPError NPP_GetValue(NPP instance, NPPVariable variable, void* value) {
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    switch (variable) {
    case NPPVpluginNameString: return Answer(value, kKvPluginName);
    case NPPVpluginDescriptionString: return Answer(value, kKvPluginDescription);
    case NPPVpluginScriptableNPObject:
        return Answer(value, value ? CKvPlugin::GetScriptableObject(instance) : nullptr);
    default: return NPERR_GENERIC_ERROR;
    }
}

template <auto kEntry, typename... Args>
NPError Guarded(Args... args) {
    return KvGuard(NPERR_GENERIC_ERROR, [&] { return kEntry(args...); });
}

// We have no use for streams, printing or events.

template <typename... Args>
NPError Accept(NPP instance, Args...) {
    return instance ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}

template <typename... Args>
void Ignore(Args...) {}

int32_t NPP_WriteReady(NPP, NPStream*) {
    return kReadyForAnyAmount;
}

int32_t NPP_Write(NPP, NPStream*, int32_t, int32_t length, void*) {
    return length;
}

int16_t NPP_HandleEvent(NPP, void*) {
    return 0;
}

} // namespace

extern "C" NPError __stdcall NP_GetEntryPoints(NPPluginFuncs* funcs) {
    if (!funcs || funcs->size < sizeof(NPPluginFuncs))
        return NPERR_INVALID_FUNCTABLE_ERROR;
    funcs->newp = Guarded<NPP_New>;
    funcs->destroy = Guarded<NPP_Destroy>;
    funcs->setwindow = Guarded<NPP_SetWindow>;
    funcs->newstream = Accept;
    funcs->destroystream = Accept;
    funcs->asfile = Ignore;
    funcs->writeready = NPP_WriteReady;
    funcs->write = NPP_Write;
    funcs->print = Ignore;
    funcs->event = NPP_HandleEvent;
    funcs->urlnotify = Ignore;
    funcs->getvalue = Guarded<NPP_GetValue>;
    funcs->setvalue = Accept;
    return NPERR_NO_ERROR;
}

extern "C" NPError __stdcall NP_Initialize(NPNetscapeFuncs* funcs) {
    if (!funcs)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    if (HIBYTE(funcs->version) != 0)
        return NPERR_INCOMPATIBLE_VERSION_ERROR;
    if (funcs->size < sizeof(NPNetscapeFuncs))
        return NPERR_INVALID_FUNCTABLE_ERROR;
    NPSetBrowserFuncs(*funcs);
    return NPERR_NO_ERROR;
}

extern "C" NPError __stdcall NP_Shutdown() {
    return NPERR_NO_ERROR;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* processEnds) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        KvInitErrorCatcher(true);
        g_comModule.Init(module);
        ZyvInitModuleInfo(module);
        break;
    case DLL_THREAD_ATTACH: KvInitErrorCatcher(false); break;
    case DLL_PROCESS_DETACH: g_comModule.Term(processEnds != nullptr); break;
    }
    return TRUE;
}
