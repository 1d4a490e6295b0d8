#include "np-browsers/plugin/ie/KvFramesCollection.h"

STDMETHODIMP CHTMLFramesCollectionImpl::QueryInterface(REFIID iid, void** result) {
    return KvQueryInterface({As<IHTMLFramesCollection2>()}, iid, result);
}

STDMETHODIMP CHTMLFramesCollectionImpl::item(VARIANT* index, VARIANT* result) {
    if (!index || !result)
        return E_POINTER;
    if (m_lifeline.IsCut())
        return E_FAIL;
    // The index counts as a 32-bit number whatever its type says.
    if (index->ulVal >= m_windows.GetCount())
        return E_INVALIDARG;
    IDispatch* window = m_windows[index->ulVal].Get();
    *result = CZyvVariant(window).Detach();
    return S_OK;
}

STDMETHODIMP CHTMLFramesCollectionImpl::get_length(LONG* count) {
    return m_lifeline.Answer(count, m_windows.GetCount());
}
