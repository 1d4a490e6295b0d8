#pragma once

#include "np-browsers/plugin/ie/KvWindowNotImpl.h"
#include "platform/com/KvComObject.h"
#include "zyv-lib/portable/coll/zyv-array.h"

// A snapshot of a browser's inner frames. It never changes, so any thread may use it.
class CHTMLFramesCollectionImpl final : public CKvComObject<IHTMLFramesCollection2_NotImpl<>> {
public:
    using Windows = CZyvArray<CZyvComPtr<IHTMLWindow2>>;

    explicit CHTMLFramesCollectionImpl(Windows windows) : m_windows(std::move(windows)) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
    STDMETHODIMP item(VARIANT* index, VARIANT* result) override;
    STDMETHODIMP get_length(LONG* count) override;

private:
    const Windows m_windows;
};
