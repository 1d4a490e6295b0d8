// Answering through the out-parameter of a COM member. A null one gives `ifNull`.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvComHolders.h"

template <typename T>
HRESULT KvAnswer(T* out, std::type_identity_t<T> value, HRESULT ifNull = E_POINTER) {
    if (!out)
        return ifNull;
    *out = value;
    return S_OK;
}

inline HRESULT KvAnswerBool(VARIANT_BOOL* out, bool bValue, HRESULT ifNull = E_POINTER) {
    return KvAnswer(out, bValue ? VARIANT_TRUE : VARIANT_FALSE, ifNull);
}

// With a new reference.
template <typename Interface>
HRESULT KvAnswerObject(Interface** out, std::type_identity_t<Interface>* object, HRESULT ifNull = E_POINTER) {
    return out ? CZyvComPtr(object).CopyTo(out) : ifNull;
}

// A new BSTR, also for an empty text. Exhausted memory is reported and gives a null one.
inline HRESULT KvAnswerText(BSTR* out, const CZyvString& text, HRESULT ifNull = E_POINTER) {
    if (!out)
        return ifNull;
    *out = CZyvBstr(text.View()).Detach();
    if (!*out)
        AtlThrow(E_OUTOFMEMORY, "plugin", __LINE__);
    return S_OK;
}

// The same as a VT_BSTR. A variant that cannot be cleared stays as it is.
inline HRESULT KvAnswerText(VARIANT& out, const CZyvString& text) {
    if (FAILED(VariantClear(&out)))
        return S_OK;
    out.vt = VT_BSTR;
    return KvAnswerText(&out.bstrVal, text);
}
