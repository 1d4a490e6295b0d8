// Internet Explorer's interfaces for form fields.
// Every member answers E_NOTIMPL; a class that builds on a layer overrides those that act.
#pragma once

#include "np-browsers/plugin/ie/KvMshtmlDispatch.h"

#include <mshtml.h>

template <typename Interface = IHTMLInputElement>
class IHTMLInputElement_NotImpl : public CKvMshtmlDispatch<Interface> {
public:
    STDMETHODIMP put_type(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_type(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_value(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_value(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_status(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_status(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_disabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_disabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_form(IHTMLFormElement**) override { return E_NOTIMPL; }
    STDMETHODIMP put_size(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_size(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_maxLength(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_maxLength(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP select() override { return E_NOTIMPL; }
    STDMETHODIMP put_onchange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onchange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onselect(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onselect(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_defaultValue(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_defaultValue(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_readOnly(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_readOnly(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP createTextRange(IHTMLTxtRange**) override { return E_NOTIMPL; }
    STDMETHODIMP put_indeterminate(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_indeterminate(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_defaultChecked(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_defaultChecked(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_checked(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_checked(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_border(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_border(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_vspace(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_vspace(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_hspace(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_hspace(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_alt(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_alt(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_src(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_src(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_lowsrc(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_lowsrc(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_vrml(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_vrml(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_dynsrc(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_dynsrc(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_readyState(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_complete(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_loop(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_loop(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_align(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_align(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onload(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onload(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onerror(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onerror(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onabort(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onabort(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_width(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_width(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_height(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_height(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_start(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_start(BSTR*) override { return E_NOTIMPL; }
};

template <typename Interface = IHTMLTextAreaElement>
class IHTMLTextAreaElement_NotImpl : public CKvMshtmlDispatch<Interface> {
public:
    STDMETHODIMP get_type(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_value(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_value(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_status(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_status(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_disabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_disabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_form(IHTMLFormElement**) override { return E_NOTIMPL; }
    STDMETHODIMP put_defaultValue(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_defaultValue(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP select() override { return E_NOTIMPL; }
    STDMETHODIMP put_onchange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onchange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onselect(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onselect(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_readOnly(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_readOnly(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_rows(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_rows(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_cols(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_cols(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_wrap(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_wrap(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP createTextRange(IHTMLTxtRange**) override { return E_NOTIMPL; }
};

template <typename Interface = IHTMLSelectElement>
class IHTMLSelectElement_NotImpl : public CKvMshtmlDispatch<Interface> {
public:
    STDMETHODIMP put_size(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_size(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_multiple(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_multiple(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_options(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP put_onchange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onchange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_selectedIndex(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_selectedIndex(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_type(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_value(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_value(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_disabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_disabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_form(IHTMLFormElement**) override { return E_NOTIMPL; }
    STDMETHODIMP add(IHTMLElement*, VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP remove(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP put_length(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_length(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get__newEnum(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP item(VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP tags(VARIANT, IDispatch**) override { return E_NOTIMPL; }
};
