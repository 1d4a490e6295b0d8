// Internet Explorer's interfaces for any element, and for collections of them.
// Every member answers E_NOTIMPL; a class that builds on a layer overrides those that act.
#pragma once

#include "np-browsers/plugin/ie/KvMshtmlDispatch.h"

#include <mshtml.h>

template <typename Interface = IHTMLElement>
class IHTMLElement_NotImpl : public CKvMshtmlDispatch<Interface> {
public:
    STDMETHODIMP setAttribute(BSTR, VARIANT, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP getAttribute(BSTR, LONG, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP removeAttribute(BSTR, LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_className(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_className(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_id(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_id(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_tagName(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_parentElement(IHTMLElement**) override { return E_NOTIMPL; }
    STDMETHODIMP get_style(IHTMLStyle**) override { return E_NOTIMPL; }
    STDMETHODIMP put_onhelp(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onhelp(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onclick(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onclick(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondblclick(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondblclick(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onkeydown(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onkeydown(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onkeyup(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onkeyup(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onkeypress(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onkeypress(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onmouseout(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onmouseout(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onmouseover(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onmouseover(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onmousemove(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onmousemove(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onmousedown(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onmousedown(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onmouseup(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onmouseup(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_document(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP put_title(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_title(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_language(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_language(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onselectstart(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onselectstart(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP scrollIntoView(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP contains(IHTMLElement*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_sourceIndex(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_recordNumber(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_lang(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_lang(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetLeft(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetTop(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetWidth(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetHeight(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetParent(IHTMLElement**) override { return E_NOTIMPL; }
    STDMETHODIMP put_innerHTML(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_innerHTML(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_innerText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_innerText(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_outerHTML(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_outerHTML(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_outerText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_outerText(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP insertAdjacentHTML(BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP insertAdjacentText(BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_parentTextEdit(IHTMLElement**) override { return E_NOTIMPL; }
    STDMETHODIMP get_isTextEdit(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP click() override { return E_NOTIMPL; }
    STDMETHODIMP get_filters(IHTMLFiltersCollection**) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondragstart(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondragstart(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP toString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onbeforeupdate(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onbeforeupdate(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onafterupdate(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onafterupdate(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onerrorupdate(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onerrorupdate(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onrowexit(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onrowexit(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onrowenter(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onrowenter(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondatasetchanged(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondatasetchanged(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondataavailable(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondatasetcomplete(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondatasetcomplete(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onfilterchange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onfilterchange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_children(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_all(IDispatch**) override { return E_NOTIMPL; }
};

template <typename Interface = IHTMLElement2>
class IHTMLElement2_NotImpl : public CKvMshtmlDispatch<Interface> {
public:
    STDMETHODIMP get_scopeName(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP setCapture(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP releaseCapture() override { return E_NOTIMPL; }
    STDMETHODIMP put_onlosecapture(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onlosecapture(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP componentFromPoint(LONG, LONG, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP doScroll(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP put_onscroll(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onscroll(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondrag(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondrag(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondragend(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondragend(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondragenter(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondragenter(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondragover(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondragover(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondragleave(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondragleave(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ondrop(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_ondrop(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onbeforecut(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onbeforecut(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_oncut(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_oncut(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onbeforecopy(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onbeforecopy(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_oncopy(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_oncopy(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onbeforepaste(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onbeforepaste(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onpaste(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onpaste(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_currentStyle(IHTMLCurrentStyle**) override { return E_NOTIMPL; }
    STDMETHODIMP put_onpropertychange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onpropertychange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP getClientRects(IHTMLRectCollection**) override { return E_NOTIMPL; }
    STDMETHODIMP getBoundingClientRect(IHTMLRect**) override { return E_NOTIMPL; }
    STDMETHODIMP setExpression(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP getExpression(BSTR, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP removeExpression(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_tabIndex(short) override { return E_NOTIMPL; }
    STDMETHODIMP get_tabIndex(short*) override { return E_NOTIMPL; }
    STDMETHODIMP focus() override { return E_NOTIMPL; }
    STDMETHODIMP put_accessKey(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_accessKey(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onblur(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onblur(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onfocus(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onfocus(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onresize(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onresize(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP blur() override { return E_NOTIMPL; }
    STDMETHODIMP addFilter(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP removeFilter(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP get_clientHeight(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_clientWidth(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_clientTop(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_clientLeft(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP attachEvent(BSTR, IDispatch*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP detachEvent(BSTR, IDispatch*) override { return E_NOTIMPL; }
    STDMETHODIMP get_readyState(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onreadystatechange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onrowsdelete(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onrowsdelete(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onrowsinserted(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onrowsinserted(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_oncellchange(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_oncellchange(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_dir(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_dir(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP createControlRange(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_scrollHeight(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_scrollWidth(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_scrollTop(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_scrollTop(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_scrollLeft(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_scrollLeft(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP clearAttributes() override { return E_NOTIMPL; }
    STDMETHODIMP mergeAttributes(IHTMLElement*) override { return E_NOTIMPL; }
    STDMETHODIMP put_oncontextmenu(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_oncontextmenu(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP insertAdjacentElement(BSTR, IHTMLElement*, IHTMLElement**) override { return E_NOTIMPL; }
    STDMETHODIMP applyElement(IHTMLElement*, BSTR, IHTMLElement**) override { return E_NOTIMPL; }
    STDMETHODIMP getAdjacentText(BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP replaceAdjacentText(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_canHaveChildren(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP addBehavior(BSTR, VARIANT*, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP removeBehavior(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_runtimeStyle(IHTMLStyle**) override { return E_NOTIMPL; }
    STDMETHODIMP get_behaviorUrns(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP put_tagUrn(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_tagUrn(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_onbeforeeditfocus(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_onbeforeeditfocus(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_readyStateValue(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP getElementsByTagName(BSTR, IHTMLElementCollection**) override { return E_NOTIMPL; }
};

template <typename Interface = IHTMLElementCollection>
class IHTMLElementCollection_NotImpl : public CKvMshtmlDispatch<Interface> {
public:
    STDMETHODIMP toString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_length(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_length(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get__newEnum(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP item(VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP tags(VARIANT, IDispatch**) override { return E_NOTIMPL; }
};
