#include "np-browsers/plugin/ie/KvIeEvents.h"

#include "zyv-lib/windows/ZyvComHolders.h"

namespace {

constexpr DISPID kNavigateComplete2 = 252;
constexpr DISPID kDocumentComplete = 259;
constexpr DISPID kOnLoad = 1003;
constexpr DISPID kOnUnload = 1008;
constexpr DISPID kOnReadyStateChange = -609;

} // namespace

void CDWebBrowserEvents2::FireNavigateComplete2(IDispatch* frame, const CZyvString& url) {
    FireNavigation(kNavigateComplete2, frame, url);
}

void CDWebBrowserEvents2::FireDocumentComplete(IDispatch* frame, const CZyvString& url) {
    FireNavigation(kDocumentComplete, frame, url);
}

void CDWebBrowserEvents2::FireNavigation(DISPID event, IDispatch* frame, const CZyvString& url) {
    CZyvVariant urlValue(url.View());
    VARIANT args[2]{};
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &urlValue;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = frame;
    Fire(event, args);
}

void CDHTMLWindowEvents::FireOnLoad() {
    Fire(kOnLoad);
}

void CDHTMLWindowEvents::FireOnUnload() {
    Fire(kOnUnload);
}

void CDHTMLDocumentEvents::FireOnReadyStateChange() {
    Fire(kOnReadyStateChange);
}
