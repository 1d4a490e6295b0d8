#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvComHolders.h"

#include <atomic>
#include <memory>

// Makes `out` a VT_BSTR. A variant that cannot be cleared stays as it is.
void KvStoreText(VARIANT& out, const CZyvString& text);

// Ties the objects that the add-on gets to their browser window, which they may outlive. Copies share one
// state. Safe from any thread.
class CKvLifeline {
public:
    void Cut() const { *m_bCut = true; }
    bool IsCut() const { return *m_bCut; }

    // These answer through the out-parameter of a COM member. A null one gives `ifNull`. Once the line is cut
    // they clear it and give E_FAIL.

    template <typename T>
    HRESULT Answer(T* out, std::type_identity_t<T> value, HRESULT ifNull = E_POINTER) const {
        return AnswerWith(out, ifNull, [&] { return value; });
    }

    HRESULT AnswerBool(VARIANT_BOOL* out, bool bValue, HRESULT ifNull = E_POINTER) const {
        return Answer(out, bValue ? VARIANT_TRUE : VARIANT_FALSE, ifNull);
    }

    // With a new reference.
    template <typename Interface>
    HRESULT AnswerObject(Interface** out, std::type_identity_t<Interface>* object,
                         HRESULT ifNull = E_POINTER) const {
        return AnswerWith(out, ifNull, [&] { return CZyvComPtr(object).Detach(); });
    }

    // A new BSTR, also for an empty text. Exhausted memory is reported and gives a null one.
    HRESULT AnswerText(BSTR* out, const CZyvString& text, HRESULT ifNull = E_POINTER) const;

private:
    template <typename T>
    HRESULT AnswerWith(T* out, HRESULT ifNull, auto make) const {
        if (!out)
            return ifNull;
        const bool bCut = IsCut();
        *out = bCut ? T{} : make();
        return bCut ? E_FAIL : S_OK;
    }

    std::shared_ptr<std::atomic<bool>> m_bCut = std::make_shared<std::atomic<bool>>(false);
};
