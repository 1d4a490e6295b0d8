#pragma once

#include "np-browsers/npapi-lib/npapi-object.h"
#include "np-browsers/npapi-lib/npapi-scriptable.h"
#include "platform/product/KvProduct.h"
#include "zyv-lib/portable/coll/zyv-map.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/windows/ZyvLocks.h"

class CKvBrowserImpl;
class CKvPlugin;

// What script has set for all of its browser windows.
struct KvEmbedSettings {
    CZyvString browserType;
    bool bToolbarVisible = false;
    bool bPopupToolbar = false;
};

// The object that the extension's script talks to. For the plug-in thread unless a member says otherwise.
//
// Every call into the product can come back as another script call, which may remove a frame or a browser or
// end the instance. So a method holds its own reference to whatever it uses across such a call.
class CKvEmbed final : public CNPScriptableObjectImpl<CKvEmbed>,
                       public CNPPluginObjectGetterImpT<CKvEmbed, CKvPlugin> {
public:
    explicit CKvEmbed(NPP instance);
    ~CKvEmbed() override;

    bool HandleMethod(NPIdentifier name, NPOperation operation, CNPArgs args, CNPVariant* result,
                      NPIdentifier* names, uint32_t* nameCount) override;
    bool HandleProperty(NPIdentifier name, NPOperation operation, CNPVariant* result, const CNPVariant* value,
                        NPIdentifier* names, uint32_t* nameCount) override;

    // The instance is ending. Lets go of everything; script may keep the object, but it only fails.
    void LeaveInstance();

    // Safe from any thread.
    KvEmbedSettings GetSettings() const;
    HWND GetPluginWindow() const;

private:
    struct Call {
        CNPArgs args;
        CNPVariant& result;
    };
    struct Method;
    static std::span<const Method> GetMethods();

    // KvEmbed.cpp
    bool InvokeMethod(const Method& method, const Call& call);
    bool FailUnknown(const char* kind, NPIdentifier name);
    bool FailWithSystemError(const char* format, int code);
    // `bDestroyed` from the destructor.
    void SignOut(bool bDestroyed);
    void ReleaseAll();
    bool Initialize(const Call& call);
    bool Uninitialize(const Call& call);
    bool SetToolbarVisible(const Call& call);
    bool SetPopupToolbar(const Call& call);
    bool Test(const Call& call);

    // KvEmbedBrowsers.cpp
    CZyvComPtr<CKvBrowserImpl> FindBrowser(const CNPVariant& id) const;
    CZyvComPtr<CKvBrowserImpl> CreateBrowser(const CNPVariant& id);
    // `browser` is a reference of the caller's own, not the map's.
    void DropBrowser(const CNPVariant& id, const CZyvComPtr<CKvBrowserImpl>& browser);
    void DropAllBrowsers();
    void PlaceToolbar(CKvBrowserImpl& browser, bool bSearchForWindow);
    bool CheckOptionalArgType(const CNPVariant& arg, NPVariantType expected, int number);
    bool AddBrowser(const Call& call);
    bool RemoveBrowser(const Call& call);
    bool UpdateToolbarPosition(const Call& call);
    bool AddFrame(const Call& call);
    bool RemoveFrame(const Call& call);
    bool UpdateFrame(const Call& call);
    bool OnMessage(const Call& call);

    // KvEmbedEngine.cpp
    CZyvComPtr<IKvEngine> EnsureEngine();
    static bool ParseRect(const CZyvString& json, RECT& rect, CZyvString& error);
    bool OnWindowRemoved(const Call& call);
    bool GetProp(const Call& call);
    bool InitUI(const Call& call);
    bool SetCurrentBrowser(const Call& call);
    bool FocusSearchBox(const Call& call);
    bool EnsureUptodate(const Call& call);
    bool SetUIItemsInfo(const Call& call);
    bool OnUIEvent(const Call& call);
    bool ShowOptions(const Call& call);

    // KvEmbedWindows.cpp
    HWND GetPluginBrowserWindow() const;
    HWND FindBrowserWindow() const;
    HWND FindBrowserWindowByRect(const RECT& rect) const;
    bool GetHWnd(const Call& call);

    CZyvModule m_module;
    CNPObjectRef m_host;
    CZyvMap<CNPVariant, CZyvComPtr<CKvBrowserImpl>> m_browsers;
    CZyvComPtr<IKvEngine> m_engine;
    LONG m_uptodateValue = 0;
    HWND m_mainWindow = nullptr;

    // Guards the settings and the link to the instance, which only the plug-in thread writes.
    mutable CZyvCritSec m_lock;
    KvEmbedSettings m_settings;
};
