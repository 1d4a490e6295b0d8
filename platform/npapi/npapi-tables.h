// The two function tables that an NPAPI browser and a plug-in hand each other, and the plug-in's exports.
#pragma once

#include "platform/npapi/npapi-types.h"

// A browser function that we never call, and so only have to leave room for.
using NPUnusedEntry = void (*)();

// A function that the browser runs later on the plug-in thread.
using NPAsyncCallback = void (*)(void* data);

// The browser's functions. Newer browsers append more; `size` tells how far a table reaches.
struct NPNetscapeFuncs {
    std::uint16_t size;
    std::uint16_t version; // the major version is the high byte
    NPUnusedEntry geturl, posturl, requestread, newstream, write, destroystream, status, uagent;
    void* (*memalloc)(std::uint32_t size);
    void (*memfree)(void* memory);
    NPUnusedEntry memflush, reloadplugins, getJavaEnv, getJavaPeer, geturlnotify, posturlnotify;
    NPUnusedEntry getvalue, setvalue, invalidaterect, invalidateregion, forceredraw;
    NPIdentifier (*getstringidentifier)(const char* name);
    NPUnusedEntry getstringidentifiers, getintidentifier, identifierisstring;
    char* (*utf8fromidentifier)(NPIdentifier identifier);
    NPUnusedEntry intfromidentifier;
    NPObject* (*createobject)(NPP instance, NPClass* objectClass);
    NPObject* (*retainobject)(NPObject* object);
    void (*releaseobject)(NPObject* object);
    bool (*invoke)(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args,
                   std::uint32_t count, NPVariant* result);
    NPUnusedEntry invokeDefault, evaluate, getproperty;
    bool (*setproperty)(NPP instance, NPObject* object, NPIdentifier name, const NPVariant* value);
    NPUnusedEntry removeproperty, hasproperty, hasmethod;
    void (*releasevariantvalue)(NPVariant* variant);
    void (*setexception)(NPObject* object, const char* message);
    NPUnusedEntry pushpopupsenabledstate, poppopupsenabledstate, enumerate;
    void (*pluginthreadasynccall)(NPP instance, NPAsyncCallback callback, void* data);
};

// The plug-in's functions, which NP_GetEntryPoints fills in.
struct NPPluginFuncs {
    std::uint16_t size;
    std::uint16_t version;
    NPError (*newp)(char* mimeType, NPP instance, std::uint16_t mode, std::int16_t count, char** names,
                    char** values, NPSavedData* saved);
    NPError (*destroy)(NPP instance, NPSavedData** saved);
    NPError (*setwindow)(NPP instance, NPWindow* window);
    NPError (*newstream)(NPP instance, char* mimeType, NPStream* stream, NPBool bSeekable,
                         std::uint16_t* streamType);
    NPError (*destroystream)(NPP instance, NPStream* stream, NPReason reason);
    void (*asfile)(NPP instance, NPStream* stream, const char* fileName);
    std::int32_t (*writeready)(NPP instance, NPStream* stream);
    std::int32_t (*write)(NPP instance, NPStream* stream, std::int32_t offset, std::int32_t length,
                          void* buffer);
    void (*print)(NPP instance, NPPrint* printInfo);
    std::int16_t (*event)(NPP instance, void* event);
    void (*urlnotify)(NPP instance, const char* url, NPReason reason, void* notifyData);
    void* javaClass;
    NPError (*getvalue)(NPP instance, NPPVariable variable, void* value);
    NPError (*setvalue)(NPP instance, NPNVariable variable, void* value);
};

// The exports. Unlike the table entries they are stdcall.
using NPGetEntryPointsProc = NPError(__stdcall*)(NPPluginFuncs* pluginFuncs);
using NPInitializeProc = NPError(__stdcall*)(NPNetscapeFuncs* browserFuncs);
using NPShutdownProc = NPError(__stdcall*)();

static_assert(sizeof(NPNetscapeFuncs) == 180);
static_assert(offsetof(NPNetscapeFuncs, geturl) == 4);
static_assert(offsetof(NPNetscapeFuncs, memalloc) == 36);
static_assert(offsetof(NPNetscapeFuncs, memfree) == 40);
static_assert(offsetof(NPNetscapeFuncs, getstringidentifier) == 88);
static_assert(offsetof(NPNetscapeFuncs, utf8fromidentifier) == 104);
static_assert(offsetof(NPNetscapeFuncs, createobject) == 112);
static_assert(offsetof(NPNetscapeFuncs, retainobject) == 116);
static_assert(offsetof(NPNetscapeFuncs, releaseobject) == 120);
static_assert(offsetof(NPNetscapeFuncs, invoke) == 124);
static_assert(offsetof(NPNetscapeFuncs, setproperty) == 140);
static_assert(offsetof(NPNetscapeFuncs, releasevariantvalue) == 156);
static_assert(offsetof(NPNetscapeFuncs, setexception) == 160);
static_assert(offsetof(NPNetscapeFuncs, pluginthreadasynccall) == 176);

static_assert(sizeof(NPPluginFuncs) == 60);
static_assert(offsetof(NPPluginFuncs, newp) == 4);
static_assert(offsetof(NPPluginFuncs, setwindow) == 12);
static_assert(offsetof(NPPluginFuncs, writeready) == 28);
static_assert(offsetof(NPPluginFuncs, event) == 40);
static_assert(offsetof(NPPluginFuncs, javaClass) == 48);
static_assert(offsetof(NPPluginFuncs, getvalue) == 52);
