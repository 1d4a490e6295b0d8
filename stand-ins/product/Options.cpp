// The stand-in for the product's options window. It only notes that it was asked for.
#include "stand-ins/product/Component.h"

#include "platform/product/KvProduct.h"

#include <docobj.h>

namespace standin {
namespace {

class COptions : public CComponent<Component::Options, IKvOptions, IOleCommandTarget> {
public:
    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD command, DWORD option, VARIANT* input,
                                   VARIANT* output) override {
        if (!group || *group != CLSID_KvOptions)
            return OLECMDERR_E_UNKNOWNGROUP;
        if (command != 0 || option != 0 || !input || input->vt != VT_EMPTY || output)
            return OLECMDERR_E_NOTSUPPORTED;
        Note([] { return "options window"; });
        return Watcher().OnRequest(Request::Exec);
    }

private:
    IUnknown* FindInterface(REFIID iid) override {
        return iid == IID_IOleCommandTarget && IsRefused(Request::CommandTarget)
                   ? nullptr
                   : CComponent::FindInterface(iid);
    }
};

} // namespace

CZyvComPtr<IUnknown> MakeOptions() {
    return static_cast<IKvOptions*>(new COptions);
}

} // namespace standin
