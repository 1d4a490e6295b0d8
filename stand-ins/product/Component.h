// What the four classes of the stand-in Kavitane.dll share.
#pragma once

#include "stand-ins/common/com-object.h"
#include "stand-ins/common/product-watcher.h"

namespace standin {

// The program's watcher, or a quiet one when there is none.
CProductWatcher& Watcher();

// Tells the program that the plug-in broke its contract with the product.
void ReportFault(const char* text);

// Hands the watcher the line that `makeLine` returns, if it wants lines.
template <typename MakeLine>
void Note(MakeLine makeLine) {
    if (Watcher().WantsNotes())
        Watcher().OnNote(makeLine());
}

inline bool IsRefused(Request request) {
    return FAILED(Watcher().OnRequest(request));
}

template <Component kComponent, typename... Interfaces>
class CComponent : public CComObject<Interfaces...> {
protected:
    ~CComponent() override { Watcher().OnDestroy(kComponent); }

    // The body of every slot that the plug-in has no business calling.
    static HRESULT ReservedSlot() {
        ReportFault("a reserved slot of a product interface was called");
        return E_NOTIMPL;
    }
};

CZyvComPtr<IUnknown> MakeEngine();
CZyvComPtr<IUnknown> MakeAddOn();
CZyvComPtr<IUnknown> MakeOptions();

} // namespace standin
