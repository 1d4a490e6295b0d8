#pragma once

#include "np-browsers/plugin/ie/KvFormElement.h"
#include "zyv-lib/portable/coll/zyv-array.h"

// The form fields of one frame, in page order. Once handed out it never changes, so any thread may use it.
class CHTMLElementCollectionImpl final : public CKvComObject<IHTMLElementCollection_NotImpl<>> {
public:
    explicit CHTMLElementCollectionImpl(CKvLifeline lifeline) : m_lifeline(std::move(lifeline)) {}

    uint32_t GetCount() const { return m_elements.GetCount(); }
    void Add(CZyvComPtr<CHTMLElementImpl> element) { m_elements.Add(std::move(element)); }

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
    STDMETHODIMP get_length(LONG* count) override;
    STDMETHODIMP item(VARIANT index, VARIANT subIndex, IDispatch** element) override;
    STDMETHODIMP tags(VARIANT tagName, IDispatch** collection) override;

private:
    CZyvArray<CZyvComPtr<CHTMLElementImpl>> m_elements;
    const CKvLifeline m_lifeline;
};

enum class CKvElementKind { Input = 0, TextArea = 1, Select = 2, NotEmulated = 3 };

// Only the lower-case names count.
CKvElementKind KvClassifyFormTag(const CZyvString& tagName);

// Builds the collection from the JSON text of an "AutoFill" message. False, with `collection` as it was, when
// the text is bad or names no form field.
bool KvCreateElementCollection(const CZyvString& json, const CKvLifeline& lifeline,
                               CZyvComPtr<CHTMLElementCollectionImpl>& collection);
