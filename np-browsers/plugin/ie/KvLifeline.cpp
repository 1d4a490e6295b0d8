#include "np-browsers/plugin/ie/KvLifeline.h"

namespace {

constexpr ZyvAssertSite kNoTextCopy{"plugin", 8};

BSTR NewBstr(const CZyvString& text) {
    BSTR copy = CZyvBstr(text.View()).Detach();
    if (!copy)
        AtlThrow(E_OUTOFMEMORY, kNoTextCopy);
    return copy;
}

} // namespace

void KvStoreText(VARIANT& out, const CZyvString& text) {
    if (FAILED(VariantClear(&out)))
        return;
    out.vt = VT_BSTR;
    out.bstrVal = NewBstr(text);
}

HRESULT CKvLifeline::AnswerText(BSTR* out, const CZyvString& text, HRESULT ifNull) const {
    return AnswerWith(out, ifNull, [&] { return NewBstr(text); });
}
