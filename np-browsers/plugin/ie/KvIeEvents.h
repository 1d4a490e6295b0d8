// The connection points of a frame, one for each of Internet Explorer's event interfaces.
#pragma once

#include "platform/com/KvConnectionPoint.h"
#include "zyv-lib/portable/text/zyv-string.h"

#include <exdisp.h>
#include <mshtml.h>

template <typename Events>
class CKvEventPoint : public CKvConnectionPoint {
public:
    CKvEventPoint(IConnectionPointContainer& container, CZyvCritSec& lock)
        : CKvConnectionPoint(container, lock, __uuidof(Events)) {}
};

// Takes sinks, and never fires.
using CDWebBrowserEvents = CKvEventPoint<DWebBrowserEvents>;

class CDWebBrowserEvents2 : public CKvEventPoint<DWebBrowserEvents2> {
public:
    using CKvEventPoint::CKvEventPoint;

    void FireNavigateComplete2(IDispatch* frame, const CZyvString& url);
    void FireDocumentComplete(IDispatch* frame, const CZyvString& url);

private:
    void FireNavigation(DISPID event, IDispatch* frame, const CZyvString& url);
};

class CDHTMLWindowEvents : public CKvEventPoint<HTMLWindowEvents> {
public:
    using CKvEventPoint::CKvEventPoint;

    void FireOnLoad();
    void FireOnUnload();
};

class CDHTMLDocumentEvents : public CKvEventPoint<HTMLDocumentEvents> {
public:
    using CKvEventPoint::CKvEventPoint;

    void FireOnReadyStateChange();
};
