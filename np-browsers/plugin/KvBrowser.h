#pragma once

#include "np-browsers/npapi-lib/npapi-plugin-child.h"
#include "np-browsers/npapi-lib/npapi-shared-object.h"
#include "np-browsers/plugin/KvEmbed.h"
#include "np-browsers/plugin/ie/KvLifeline.h"
#include "platform/com/KvComObject.h"
#include "platform/npapi/npapi-tables.h"
#include "zyv-lib/portable/coll/zyv-array.h"

#include <servprov.h>

#include <optional>

class CKvBrowserFrameImpl;

// Where one browser window shows the product's toolbar, and whether.
struct KvToolbarState {
    bool bVisible = false;
    bool bPopup = false;
    bool bUserHidden = false;
    CZyvString browserWindowId;
    HWND reportedWindow = nullptr; // what the page said
    HWND toolbarWindow = nullptr;  // what we settled on
};

// One window of the hosting browser: the owner of its frames, and of an add-on whose site it is.
//
// The add-on may keep it past Detach and drop it on any thread. So Detach lets go of everything that belongs
// to the browser or to the product, and what is left answers with a failure.
class CKvBrowserImpl final : public CKvComObject<IServiceProvider>,
                             public CNPPluginChildObjectT<CKvBrowserImpl>,
                             public CNPPluginObjectGetterImpT<CKvBrowserImpl, CKvPlugin> {
public:
    using FramePtr = CZyvComPtr<CKvBrowserFrameImpl>;

    // Takes over the caller's copy of the id: a copy made here could not say that the browser had no memory
    // for it.
    explicit CKvBrowserImpl(CNPVariant&& id);

    // For the plug-in thread.

    // Creates the top frame and the add-on. Detach is due after a failure too.
    bool Attach(CKvEmbed& embed, NPP instance, const CNPObjectRef& script, CZyvStringA& error);
    // Final. It may be called again, also from within itself, and then does whatever is still to do.
    void Detach();
    // True from the start of Detach.
    bool IsDetached() const { return m_bDetached; }
    // Forgets the reference to an embed object that is being destroyed.
    void AbandonEmbedObject() { m_embedObject.Detach(); }

    // False, with nothing changed, when there is no memory for the copy of the id.
    [[nodiscard]] bool SetTopFrameId(const CNPVariant& id);
    // On failure `frame` stays as it was.
    bool FindFrame(const CNPVariant& id, FramePtr& frame) const;
    // False, with nothing changed, when there is no memory for the frame or for the copy of its id.
    bool GetOrCreateFrame(const CNPVariant& id, bool bTop, const CNPObjectRef& page, FramePtr& frame);
    // Does nothing when the id no longer stands for that frame.
    void RemoveFrame(const CNPVariant& id, CKvBrowserFrameImpl& frame);

    // Empty when the add-on lacks the interface.
    CZyvComPtr<IKvBho> GetAddOnInterface() const { return m_addOnInterface; }
    void SendToolbarPosition(const CZyvString& browserType);

    // Safe from any thread. Once the add-on has been let go, they answer with nothing or with false.

    const CKvLifeline& GetLifeline() const { return m_lifeline; }
    FramePtr GetTopFrame() const;
    CZyvArray<FramePtr> GetInnerFrames() const;
    std::optional<KvEmbedSettings> GetEmbedSettings() const;
    // The first that exists of the reported window, the toolbar's and the plug-in's.
    HWND GetWindowHandle() const;
    bool InvokeScriptAsync(const char* function, bool bArgument) const;
    bool RunOnPluginThread(NPAsyncCallback callback, void* data) const;

    // Safe from any thread. `change` runs under the lock.

    KvToolbarState GetToolbarState() const;
    void ChangeToolbarState(auto change) {
        CZyvCritSecLock lock(m_lock);
        change(m_toolbar);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** result) override;

private:
    ~CKvBrowserImpl() override;

    bool CreateTopFrame();
    bool CreateAddOn(CZyvStringA& error);
    void ReleaseFramePages();
    void ReleaseAddOn();

    // The plug-in thread's own.
    bool m_bDetached = false;
    CNPObjectPtr m_embedObject;
    CZyvModule m_module;
    CZyvComPtr<IUnknown> m_addOn;
    CZyvComPtr<IKvBho> m_addOnInterface;
    CNPVariant m_id;
    CNPVariant m_topFrameId;
    CZyvArray<FramePtr> m_leavingFrames; // those that Detach has still to close

    const CKvLifeline m_lifeline;
    CNPSharedObjectRef m_script;

    // Never held while the add-on or script runs. The embed's lock may be taken under it.
    mutable CZyvCritSec m_lock;
    CKvEmbed* m_embed = nullptr; // while it is set, the instance lives
    KvToolbarState m_toolbar;
    FramePtr m_topFrame;
    CZyvMap<CNPVariant, FramePtr> m_frames;
};
