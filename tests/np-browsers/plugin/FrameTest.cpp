// A frame as Internet Explorer's browser, window and document.
#include "stand-ins/common/event-connection.h"
#include "tests/support/plugin-fixture.h"

#include <algorithm>

using namespace standin;

namespace {

// A property read by name, as a late-bound client does.
std::string ReadLateBound(IDispatch* object, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    DISPPARAMS none{};
    CZyvVariant value;
    if (FAILED(object->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(&name), 1, LOCALE_USER_DEFAULT, &id)))
        return "unknown";
    return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                    nullptr, nullptr))
               ? Describe(&value)
               : "failed";
}

} // namespace

TEST_CASE_FIXTURE(OpenTab, "a frame answers its own list of interfaces with one identity") {
    const auto part = [&](REFIID iid) { return top.Query<IUnknown>(iid); };
    const auto identity = part(IID_IUnknown);
    CHECK(identity == part(IID_IKavitaneJSHost));
    for (const IID& iid :
         {IID_IKavitaneJSHost, IID_IOleWindow, IID_IServiceProvider, IID_IWebBrowser2, IID_IHTMLWindow2,
          IID_IHTMLDocument2, IID_IConnectionPointContainer, IID_IPropertyBag})
        CHECK(Query<IUnknown>(part(iid)) == identity);

    CHECK(part(IID_IWebBrowser) == top.Get());
    CHECK(part(IID_IWebBrowserApp) == top.Get());
    CHECK(part(IID_IHTMLDocument) == part(IID_IHTMLDocument2));
    for (const IID& events : {DIID_DWebBrowserEvents, DIID_DWebBrowserEvents2, kWindowEvents}) {
        CZyvComPtr<IConnectionPoint> point;
        CHECK(Query<IConnectionPointContainer>(top)->FindConnectionPoint(events, point.Receive()) == S_OK);
        CHECK(part(events) == point.Get());
    }
    for (const IID& iid : {IID_IDispatch, IID_IHTMLFramesCollection2, kDocumentEvents})
        CHECK_FALSE(part(iid));
}

TEST_CASE_FIXTURE(OpenTab, "a frame tells its URL, its window object and the program that it runs in") {
    CHECK(Call("updateFrame", {"tab", "top", "https://example.test/é", Undefined{}}) == kDone);
    CHECK(UrlOf(top) == "https://example.test/é");
    CHECK(ReadText(DocumentOf(top), &IHTMLDocument2::get_URL) == "https://example.test/é");
    CHECK(ReadText(top, &IWebBrowser2::get_Name) == "Kavitane Plugin");
    CHECK(ReadText(top, &IWebBrowser2::get_FullName) == ToUtf8(PathOfModule().native()));
    CHECK(ReadText(top, &IWebBrowser2::get_Path) == ToUtf8(PathOfModule().parent_path().native()));

    VARIANT_BOOL busy = VARIANT_TRUE;
    CHECK(top->get_Busy(&busy) == S_OK);
    CHECK(busy == VARIANT_FALSE);

    CZyvComPtr<IHTMLWindow2> window;
    CHECK(DocumentOf(top)->get_parentWindow(window.Receive()) == S_OK);
    CHECK(window == Query<IHTMLWindow2>(top));
}

TEST_CASE_FIXTURE(OpenTab, "null out pointers are refused") {
    const auto document = DocumentOf(top);
    CHECK(top->get_Document(nullptr) == E_INVALIDARG);
    CHECK(top->get_LocationURL(nullptr) == E_INVALIDARG);
    CHECK(top->get_Busy(nullptr) == E_INVALIDARG);
    CHECK(top->get_Name(nullptr) == E_INVALIDARG);
    CHECK(top->get_HWND(nullptr) == E_INVALIDARG);
    CHECK(top->get_FullName(nullptr) == E_INVALIDARG);
    CHECK(top->get_Path(nullptr) == E_INVALIDARG);
    CHECK(document->get_readyState(nullptr) == E_INVALIDARG);
    CHECK(document->get_URL(nullptr) == E_INVALIDARG);
    CHECK(document->get_parentWindow(nullptr) == E_INVALIDARG);
    CHECK(HostOf(top)->GetToolbarVisible(nullptr) == E_INVALIDARG);

    CHECK(document->get_all(nullptr) == E_POINTER);
    CHECK(document->get_frames(nullptr) == E_POINTER);
    CHECK(Query<IHTMLWindow2>(top)->get_frames(nullptr) == E_POINTER);
    CHECK(Query<IOleWindow>(top)->GetWindow(nullptr) == E_POINTER);
    CHECK(top->QueryInterface(IID_IUnknown, nullptr) == E_POINTER);
    CHECK(top->GetTypeInfoCount(nullptr) == E_POINTER);
    CHECK(HostOf(top)->GetTypeInfoCount(nullptr) == E_POINTER);
}

TEST_CASE_FIXTURE(OpenTab, "the property bag answers three exact names") {
    CHECK(ReadProperty(top, L"browser-window-id") == R"("")");
    CHECK(Call("updateToolbarPosition", {"tab", false, 42}) == kDone);
    CHECK(ReadProperty(AddInnerFrame("inner"), L"browser-window-id") == R"("42")");
    CHECK(ReadProperty(top, L"browser-type") == R"("chrome")");
    CHECK(ReadProperty(top, L"version") == R"("7-7-8-8 Jun  4 2012 11:42:24")");

    const auto bag = Query<IPropertyBag>(top);
    CZyvVariant value;
    CHECK(bag->Read(L"Version", &value, nullptr) == E_NOTIMPL);
    CHECK(bag->Read(nullptr, &value, nullptr) == E_POINTER);
    CHECK(bag->Read(L"version", nullptr, nullptr) == E_POINTER);
    CHECK(bag->Write(L"version", &value) == E_NOTIMPL);
}

TEST_CASE_FIXTURE(OpenTab, "the members that do not act are not implemented") {
    const auto window = Query<IHTMLWindow2>(top);
    CZyvBstr text;
    LONG number = 0;
    CZyvComPtr<IDispatch> object;
    CZyvComPtr<IHTMLDocument2> document;
    CHECK(top->GoBack() == E_NOTIMPL);
    CHECK(top->get_LocationName(text.Receive()) == E_NOTIMPL);
    CHECK(top->put_Resizable(VARIANT_TRUE) == E_NOTIMPL);
    CHECK(window->get_length(&number) == E_NOTIMPL);
    CHECK(window->get_document(document.Receive()) == E_NOTIMPL);
    CHECK(window->get_external(object.Receive()) == E_NOTIMPL);
    CHECK(DocumentOf(top)->get_Script(object.Receive()) == E_NOTIMPL);
    CHECK(DocumentOf(top)->get_title(text.Receive()) == E_NOTIMPL);
    CHECK(Query<IOleWindow>(top)->ContextSensitiveHelp(TRUE) == E_NOTIMPL);
}

TEST_CASE_FIXTURE(OpenTab, "late binding works for the interfaces that MSHTML's type library describes") {
    AddInnerFrame("inner");
    REQUIRE(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(3, "text")}) == kDone);
    CZyvComPtr<IHTMLFramesCollection2> frames;
    REQUIRE(DocumentOf(top)->get_frames(frames.Receive()) == S_OK);
    CZyvComPtr<IDispatch> element;
    REQUIRE(ElementsOf(top)->item(CZyvVariant(0), CZyvVariant(), element.Receive()) == S_OK);

    CHECK(ReadLateBound(DocumentOf(top).Get(), L"URL") == R"("top-url")");
    CHECK(ReadLateBound(DocumentOf(top).Get(), L"title") == "failed");
    CHECK(ReadLateBound(DocumentOf(top).Get(), L"tagName") == "unknown");
    CHECK(ReadLateBound(Query<IHTMLWindow2>(top).Get(), L"frames") == "a VARIANT of type 9");
    CHECK(ReadLateBound(frames.Get(), L"length") == "1");
    CHECK(ReadLateBound(ElementsOf(top).Get(), L"length") == "3");
    CHECK(ReadLateBound(element.Get(), L"tagName") == R"("input")");
    CHECK(ReadLateBound(Query<IHTMLElement2>(element).Get(), L"scopeName") == "failed");
    CHECK(ReadLateBound(Query<IHTMLInputElement>(element).Get(), L"value") == R"("text")");
    CHECK(ReadLateBound(Query<IHTMLTextAreaElement>(element).Get(), L"value") == R"("text")");
    CHECK(ReadLateBound(Query<IHTMLSelectElement>(element).Get(), L"value") == R"("text")");

    for (IDispatch* undescribed : std::initializer_list<IDispatch*>{top.Get(), HostOf(top).Get()}) {
        UINT count = 0;
        CZyvComPtr<ITypeInfo> typeInfo;
        CHECK(undescribed->GetTypeInfoCount(&count) == S_OK);
        CHECK(count == 1);
        CHECK(FAILED(undescribed->GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Receive())));
        CHECK(ReadLateBound(undescribed, L"LocationURL") == "unknown");
    }
}

TEST_CASE_FIXTURE(OpenTab, "a frame that is reported again stays the same object with a new page") {
    const Frame inner = AddInnerFrame("inner");
    CHECK(Call("addFrame", {"tab", "inner", false, "second", "loading", Page("inner2")}) == kDone);
    CHECK(Call("addFrame", {"tab", "newTop", true, "third", "loading", Page("top2")}) == kDone);
    CHECK(FrameOf(product.site.Get()) == top);
    CHECK(InnerFramesOf(top) == std::vector{inner});
    CHECK(UrlOf(inner) == "second");
    CHECK(UrlOf(top) == "third");

    CallJS(inner, L"f", VARIANT_FALSE);
    CallJS(top, L"f", VARIANT_FALSE);
    CHECK(TakePageCalls() == Lines{"inner2.f()", "top2.f()"});
}

TEST_CASE_FIXTURE(OpenTab, "the top frame's collection is a snapshot of all other frames") {
    CZyvComPtr<IHTMLFramesCollection2> empty, two, ofInner;
    REQUIRE(DocumentOf(top)->get_frames(empty.Receive()) == S_OK);
    const std::vector<Frame> inner = {AddInnerFrame("a"), AddInnerFrame("b")};
    CHECK(std::ranges::is_permutation(InnerFramesOf(top), inner));
    CHECK(DocumentOf(inner[0])->get_frames(ofInner.Receive()) == S_OK);
    CHECK_FALSE(ofInner);
    REQUIRE(Query<IHTMLWindow2>(top)->get_frames(two.Receive()) == S_OK);
    CHECK_FALSE(Query<IDispatch>(two));
    for (const char* id : {"a", "b"})
        CHECK(Call("removeFrame", {"tab", id, true}) == kDone);

    LONG length = -1;
    CZyvVariant index(0), window;
    CHECK(empty->get_length(&length) == S_OK);
    CHECK(length == 0);
    CHECK(empty->item(&index, &window) == E_INVALIDARG);

    index.vt = VT_UI4; // the type is not looked at
    REQUIRE(two->item(&index, &window) == S_OK);
    REQUIRE(window.vt == VT_DISPATCH);
    CHECK(Query<IHTMLWindow2>(window.pdispVal).Get() == window.pdispVal);
    CHECK(std::ranges::count(inner, FrameOf(window.pdispVal)) == 1);
    for (CZyvVariant outside : {CZyvVariant(-1), CZyvVariant(2)})
        CHECK(two->item(&outside, window.Receive()) == E_INVALIDARG);
    CHECK(two->item(nullptr, &window) == E_POINTER);
    CHECK(two->item(&index, nullptr) == E_POINTER);
    CHECK(two->get_length(nullptr) == E_POINTER);
}
