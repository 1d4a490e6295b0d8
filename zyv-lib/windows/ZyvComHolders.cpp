#include "zyv-lib/windows/ZyvComHolders.h"

CZyvVariant::CZyvVariant(bool bValue) : CZyvVariant() {
    vt = VT_BOOL;
    boolVal = bValue ? VARIANT_TRUE : VARIANT_FALSE;
}

CZyvVariant::CZyvVariant(LONG value) : CZyvVariant() {
    vt = VT_I4;
    lVal = value;
}

CZyvVariant::CZyvVariant(std::wstring_view text) : CZyvVariant() {
    vt = VT_BSTR;
    bstrVal = CZyvBstr(text).Detach();
    if (!bstrVal)
        SetError(E_OUTOFMEMORY);
}

CZyvVariant::CZyvVariant(IDispatch* object) : CZyvVariant() {
    vt = VT_DISPATCH;
    pdispVal = CZyvComPtr(object).Detach();
}

CZyvVariant::CZyvVariant(IUnknown* object) : CZyvVariant() {
    vt = VT_UNKNOWN;
    punkVal = CZyvComPtr(object).Detach();
}

CZyvVariant::CZyvVariant(const VARIANT& other) : CZyvVariant() {
    const HRESULT result = VariantCopy(this, const_cast<VARIANT*>(&other));
    if (FAILED(result))
        SetError(result);
}

void CZyvVariant::SetError(HRESULT error) {
    vt = VT_ERROR;
    scode = error;
}
