// Every call into the browser. All but NPN_PluginThreadAsyncCall belong on the plug-in thread.
#pragma once

#include "platform/npapi/npapi-tables.h"

// Keeps a copy of the browser's table, which must reach as far as ours. It comes before any call below.
void NPSetBrowserFuncs(const NPNetscapeFuncs& funcs);

void* NPN_MemAlloc(uint32_t size);
void NPN_MemFree(void* memory);
NPIdentifier NPN_GetStringIdentifier(const char* name);
char* NPN_UTF8FromIdentifier(NPIdentifier identifier);
NPObject* NPN_CreateObject(NPP instance, NPClass* objectClass);
NPObject* NPN_RetainObject(NPObject* object);
void NPN_ReleaseObject(NPObject* object);
bool NPN_Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args, uint32_t count,
                NPVariant* result);
bool NPN_SetProperty(NPP instance, NPObject* object, NPIdentifier name, const NPVariant* value);
void NPN_ReleaseVariantValue(NPVariant* variant);
void NPN_SetException(NPObject* object, const char* message);
void NPN_PluginThreadAsyncCall(NPP instance, NPAsyncCallback callback, void* data);
