#include "np-browsers/npapi-lib/npapi-browser.h"

namespace {

constinit NPNetscapeFuncs g_browser{};

} // namespace

void NPSetBrowserFuncs(const NPNetscapeFuncs& funcs) {
    g_browser = funcs;
    g_browser.getJavaEnv = g_browser.getJavaPeer = nullptr;
    g_browser.pushpopupsenabledstate = g_browser.poppopupsenabledstate = g_browser.enumerate = nullptr;
}

void* NPN_MemAlloc(uint32_t size) {
    return g_browser.memalloc(size);
}

void NPN_MemFree(void* memory) {
    g_browser.memfree(memory);
}

NPIdentifier NPN_GetStringIdentifier(const char* name) {
    return g_browser.getstringidentifier(name);
}

char* NPN_UTF8FromIdentifier(NPIdentifier identifier) {
    return g_browser.utf8fromidentifier(identifier);
}

NPObject* NPN_CreateObject(NPP instance, NPClass* objectClass) {
    return g_browser.createobject(instance, objectClass);
}

NPObject* NPN_RetainObject(NPObject* object) {
    return g_browser.retainobject(object);
}

void NPN_ReleaseObject(NPObject* object) {
    g_browser.releaseobject(object);
}

bool NPN_Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args, uint32_t count,
                NPVariant* result) {
    return g_browser.invoke(instance, object, method, args, count, result);
}

bool NPN_SetProperty(NPP instance, NPObject* object, NPIdentifier name, const NPVariant* value) {
    return g_browser.setproperty(instance, object, name, value);
}

void NPN_ReleaseVariantValue(NPVariant* variant) {
    g_browser.releasevariantvalue(variant);
}

void NPN_SetException(NPObject* object, const char* message) {
    g_browser.setexception(object, message);
}

void NPN_PluginThreadAsyncCall(NPP instance, NPAsyncCallback callback, void* data) {
    g_browser.pluginthreadasynccall(instance, callback, data);
}
