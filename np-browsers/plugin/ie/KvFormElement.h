#pragma once

#include "np-browsers/plugin/ie/KvElementNotImpl.h"
#include "np-browsers/plugin/ie/KvFieldNotImpl.h"
#include "np-browsers/plugin/ie/KvLifeline.h"
#include "platform/com/KvComObject.h"
#include "platform/product/KavitaneJSHost.h"

// A form field as the page reported it.
struct KvFormField {
    CZyvString tagName;
    LONG sourceIndex = -1;
    CZyvString name;
    CZyvString type;
    bool bDisabled = false;
    bool bReadOnly = false;
    CZyvString value;
    LONG maxLength = -1;
};

// A snapshot of one field. It never changes, so any thread may use it. Whatever its tag, it answers as an
// input, a textarea and a select, and one override serves all of those that have the member.
class CHTMLElementImpl final
    : public CKvComObject<IHTMLElement_NotImpl<>, IHTMLElement2_NotImpl<>, IHTMLInputElement_NotImpl<>,
                          IHTMLTextAreaElement_NotImpl<>, IHTMLSelectElement_NotImpl<>> {
public:
    CHTMLElementImpl(KvFormField field, CKvLifeline lifeline)
        : m_field(std::move(field)), m_lifeline(std::move(lifeline)) {}

    const CZyvString& GetTagName() const { return m_field.tagName; }

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
        return KvQueryInterface({As<IHTMLElement>(), As<IHTMLElement2>(), As<IHTMLInputElement>(),
                                 As<IHTMLTextAreaElement>(), As<IHTMLSelectElement>(),
                                 As<IHTMLElement>(IID_KvEmulatedElement)},
                                iid, result);
    }

    STDMETHODIMP get_tagName(BSTR* out) override { return m_lifeline.AnswerText(out, m_field.tagName); }
    STDMETHODIMP get_sourceIndex(LONG* out) override { return m_lifeline.Answer(out, m_field.sourceIndex); }
    STDMETHODIMP get_type(BSTR* out) override { return m_lifeline.AnswerText(out, m_field.type); }
    STDMETHODIMP get_value(BSTR* out) override { return m_lifeline.AnswerText(out, m_field.value); }
    STDMETHODIMP get_name(BSTR* out) override { return m_lifeline.AnswerText(out, m_field.name); }
    STDMETHODIMP get_disabled(VARIANT_BOOL* out) override {
        return m_lifeline.AnswerBool(out, m_field.bDisabled);
    }
    STDMETHODIMP get_readOnly(VARIANT_BOOL* out) override {
        return m_lifeline.AnswerBool(out, m_field.bReadOnly);
    }
    STDMETHODIMP get_maxLength(LONG* out) override { return m_lifeline.Answer(out, m_field.maxLength); }

private:
    const KvFormField m_field;
    const CKvLifeline m_lifeline;
};
