#pragma once

#include "np-browsers/npapi-lib/npapi-object.h"
#include "np-browsers/plugin/KvEngineDll.h"
#include "zyv-lib/windows/ZyvCom.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <vector>

class CKvEmbed;

// One plug-in instance, from NPP_New to NPP_Destroy. For the plug-in thread unless a member says otherwise.
class CKvPlugin {
public:
    explicit CKvPlugin(NPP instance);
    ~CKvPlugin();

    // Null for no instance, and for one that has not started or whose shutdown has begun. So a host that
    // destroys the instance again from within the shutdown finds nothing to destroy. The objects of the
    // instance reach it through its data all the same until the shutdown is over.
    static CKvPlugin* FromInstance(NPP instance);

    // Finds the product DLL and proves that it works.
    bool Init();
    // Afterwards nothing that script or the add-on may still hold leads to this instance.
    void Shutdown();

    // The instance's own object, made on first request, with a reference for the caller. Null on failure.
    static NPObject* GetScriptableObject(NPP instance);

    // Every scriptable object of the instance signs in and out, those that script constructs too.
    void AddEmbed(CKvEmbed* embed) { m_embeds.push_back(embed); }
    void RemoveEmbed(CKvEmbed* embed) { std::erase(m_embeds, embed); }
    // The object is destroyed while signed in. If it is the instance's own, the host has ended it regardless
    // of its count, and the instance neither calls nor releases it any more.
    void ForgetDestroyedEmbed(CKvEmbed* embed);

    // Hold one around a call into the product: it may call script, which may end the instance.
    KvEngineDllPin PinEngineDll() const { return m_engineProbe.Pin(); }

    void SetWindow(const NPWindow& window);
    // Safe from any thread.
    HWND GetWindowHandle() const;

private:
    void InvokeNoArgs(const char* method);

    const NPP m_instance;
    bool m_bEnding = false;
    CNPObjectRef m_scriptableObject;
    std::vector<CKvEmbed*> m_embeds;

    mutable CZyvCritSec m_windowLock;
    NPWindow m_window{};

    CZyvOleInit m_ole;
    KvEngineProbeHolder m_engineProbe;
};
