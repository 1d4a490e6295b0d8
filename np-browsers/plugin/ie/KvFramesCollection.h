#pragma once

#include "np-browsers/plugin/ie/KvLifeline.h"
#include "np-browsers/plugin/ie/KvWindowNotImpl.h"
#include "platform/com/KvComObject.h"
#include "zyv-lib/portable/coll/zyv-array.h"

// A snapshot of a browser's inner frames. It never changes, so any thread may use it.
class CHTMLFramesCollectionImpl final : public CKvComObject<IHTMLFramesCollection2_NotImpl<>> {
public:
    using Windows = CZyvArray<CZyvComPtr<IHTMLWindow2>>;

    CHTMLFramesCollectionImpl(Windows windows, CKvLifeline lifeline)
        : m_windows(std::move(windows)), m_lifeline(std::move(lifeline)) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
    STDMETHODIMP item(VARIANT* index, VARIANT* result) override;
    STDMETHODIMP get_length(LONG* count) override;

private:
    const Windows m_windows;
    const CKvLifeline m_lifeline;
};
