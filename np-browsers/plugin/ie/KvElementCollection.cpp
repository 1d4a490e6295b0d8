#include "np-browsers/plugin/ie/KvElementCollection.h"

#include "platform/runtime/KvGuard.h"
#include "zyv-lib/portable/json/zyv-json-reader.h"

namespace {

constexpr ZyvAssertSite kNoElement{"ie-dom-impl", 99};
constexpr ZyvAssertSite kNotJson{"ie-dom-impl", 158};
constexpr ZyvAssertSite kNoFieldsArray{"ie-dom-impl", 164};
constexpr ZyvAssertSite kNoCollection{"ie-dom-impl", 171};
constexpr ZyvAssertSite kNotAField{"ie-dom-impl", 186};

// Reads the entries of "fields". It holds the keys, so that they are built once for all entries.
class CFieldReader {
public:
    KvFormField Read(const CZyvJsonValue* entry) const {
        KvFormField field;
        bool bKnown = false;
        if (entry) {
            bool bUnused;
            bKnown |= entry->GetStringAt(m_tagName, field.tagName);
            bKnown |= entry->GetStringAt(m_name, field.name);
            bKnown |= entry->GetStringAt(m_type, field.type);
            bKnown |= entry->GetStringAt(m_value, field.value);
            bKnown |= entry->GetBoolAt(m_invisible, bUnused);
        }
        if (!bKnown)
            ZyvReport(kNotAField);
        return field;
    }

private:
    const CZyvString m_tagName = L"sTagName";
    const CZyvString m_name = L"sName";
    const CZyvString m_type = L"sType";
    const CZyvString m_value = L"sValue";
    const CZyvString m_invisible = L"bInvisibleButCanChange";
};

void AddElements(const CZyvJsonItems& entries, const CKvLifeline& lifeline,
                 CHTMLElementCollectionImpl& collection) {
    const CFieldReader reader;
    for (const CZyvJsonValue* entry : entries) {
        KvFormField field = reader.Read(entry);
        if (KvClassifyFormTag(field.tagName) == CKvElementKind::NotEmulated)
            continue;
        field.sourceIndex = collection.GetCount();
        auto element = KvCreateComObject<CHTMLElementImpl>(std::move(field), lifeline);
        if (ZyvVerify(bool(element), kNoElement))
            collection.Add(std::move(element));
    }
}

} // namespace

STDMETHODIMP CHTMLElementCollectionImpl::QueryInterface(REFIID iid, void** result) {
    return KvQueryInterface({As<IDispatch>(), As<IHTMLElementCollection>()}, iid, result);
}

STDMETHODIMP CHTMLElementCollectionImpl::get_length(LONG* count) {
    return m_lifeline.Answer(count, GetCount());
}

STDMETHODIMP CHTMLElementCollectionImpl::item(VARIANT index, VARIANT, IDispatch** element) {
    if (!element)
        return E_POINTER;
    *element = nullptr;
    if (index.vt != VT_I4 || index.ulVal >= GetCount())
        return E_INVALIDARG;
    return m_lifeline.AnswerObject(element, static_cast<IHTMLElement*>(m_elements[index.ulVal].Get()));
}

STDMETHODIMP CHTMLElementCollectionImpl::tags(VARIANT tagName, IDispatch** collection) {
    return KvGuardCom([&] {
        if (!collection)
            return E_POINTER;
        *collection = nullptr;
        if (tagName.vt != VT_BSTR)
            return E_INVALIDARG;
        CZyvString wanted = tagName.bstrVal;
        wanted.MakeLower();

        const auto matches = KvCreateComObject<CHTMLElementCollectionImpl>(m_lifeline);
        if (!matches)
            return E_OUTOFMEMORY;
        for (const auto& element : m_elements) {
            if (element->GetTagName() == wanted)
                matches->Add(element);
        }
        return m_lifeline.AnswerObject(collection, matches.Get());
    });
}

CKvElementKind KvClassifyFormTag(const CZyvString& tagName) {
    if (tagName == L"input")
        return CKvElementKind::Input;
    if (tagName == L"textarea")
        return CKvElementKind::TextArea;
    return tagName == L"select" ? CKvElementKind::Select : CKvElementKind::NotEmulated;
}

bool KvCreateElementCollection(const CZyvString& json, const CKvLifeline& lifeline,
                               CZyvComPtr<CHTMLElementCollectionImpl>& collection) {
    // The reader's error can quote the text, which holds passwords, so it is not reported.
    CZyvString error;
    CZyvJsonValuePtr root;
    if (!ZyvJsonParse(json, root, error))
        return ZyvReport(kNotJson);
    CZyvJsonItems* entries = nullptr;
    if (!root->GetArrayItemsAt(L"fields", entries))
        return ZyvReport(kNoFieldsArray);
    const auto elements = KvCreateComObject<CHTMLElementCollectionImpl>(lifeline);
    if (!elements)
        return ZyvReport(kNoCollection);

    AddElements(*entries, lifeline, *elements.Get());
    if (elements->GetCount() == 0)
        return false;
    collection = elements;
    return true;
}
