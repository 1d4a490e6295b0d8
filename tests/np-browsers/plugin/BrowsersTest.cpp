// Adding and removing browsers, and the add-on that each one gets.
#include "tests/support/plugin-fixture.h"

using namespace standin;

TEST_CASE_FIXTURE(RunningPlugin, "the whole road: a login page is reported, read, filled and closed") {
    pageAnswer = "sent";
    CHECK(Call("Initialize", {Page("host"), "chrome"}) == kDone);
    CHECK(Call("addBrowser", {7, Page("tab")}) == kDone);
    CHECK(Call("addFrame", {7, 0, true, "login", "complete", Page("top")}) == kDone);
    CHECK(Call("addFrame", {7, 1, false, "inner", "loading", Page("inner")}) == kDone);
    const std::string fields = R"({"fields":[{"sTagName":"input","sType":"password","sName":"pw"}]})";
    CHECK(Call("onMessage", {7, 1, "AutoFill", fields}) == kDone);
    CHECK(Call("onMessage", {7, 0, "FillForms"}) == kDone);
    CHECK(pageCalls == Lines{});
    CHECK(TakePageCalls() ==
          Lines{R"(inner.setFieldValue("pw", "not-a-real-password"))", "top.submitForm()"});
    CHECK(Call("removeBrowser", {7}) == kDone);

    CHECK(TakeNotes() == Lines{
                             "SetSite(browser)",
                             R"(NavigateComplete2 "login")",
                             R"(DocumentComplete "login")",
                             R"(onload "login" complete)",
                             R"(onreadystatechange "login" complete)",
                             R"(NavigateComplete2 "inner")",
                             R"(message AutoFill from "inner" ()" + Quote(fields) + ", empty, empty, empty)",
                             R"(field 0 input type="password" name="pw" value="")",
                             R"(message FillForms from "login" (empty, empty, empty, empty))",
                             R"(submitForm answered "sent")",
                             "SetSite(null)",
                         });
}

TEST_CASE_FIXTURE(RunningPlugin,
                  "ids of any type name browsers, and only equal values of one type are the same id") {
    const ScriptValues ids = {Undefined{}, nullptr, false, true,  0,          1,         1.0,
                              "1",         "",      "abc", "abd", Page("id"), Page("id")};
    for (const ScriptValue& id : ids)
        CHECK(Call("addBrowser", {id, Page("tab")}) == kDone);
    int left = ids.size();
    for (const ScriptValue& id : ids) {
        CHECK(product.alive[Component::AddOn] == left--);
        CHECK(Call("removeBrowser", {id}) == kDone);
    }
    CHECK(product.alive[Component::AddOn] == 0);
}

TEST_CASE_FIXTURE(OpenTab, "a browser that is replaced is detached") {
    CHECK(Call("addBrowser", {"tab", Page("second")}) == kDone);
    CHECK(std::multiset(product.notes.begin(), product.notes.end()) ==
          std::multiset<std::string>{"SetSite(browser)", "SetSite(null)"});
    CHECK(product.alive[Component::AddOn] == 1);
    CHECK(Navigate(top, L"url") == E_FAIL);

    const Frame newTop = FrameOf(product.site.Get());
    CHECK(newTop != top);
    CHECK(HostOf(newTop)->ShowToolbar(VARIANT_TRUE) == S_OK);
    CHECK(TakePageCalls() == Lines{"second.OnShowToolbar(true)"});
}

TEST_CASE_FIXTURE(RunningPlugin, "a browser whose add-on does not start is reported and forgotten") {
    std::string expected = "failed: Can not initialize Kavitane BHO, error: ";
    SUBCASE("not created") {
        product.createAnswers[Component::AddOn] = E_ACCESSDENIED;
        expected = "failed: Can not load Kavitane BHO, error: ";
    }
    SUBCASE("takes no site") {
        product.answers[Request::ObjectWithSite] = E_NOINTERFACE;
    }
    SUBCASE("refuses the site") {
        product.answers[Request::SetSite] = E_ACCESSDENIED;
    }

    const CScriptObject tab = Page("tab");
    const std::string outcome = Call("addBrowser", {"tab", tab});
    CHECK(outcome.substr(0, expected.size()) == expected);
    CHECK(outcome.size() > expected.size());
    CHECK(product.alive[Component::AddOn] == 0);
    CHECK(tab.Get()->referenceCount == 1);
    CHECK(plugin.Get()->referenceCount == 2);

    TakeNotes();
    CHECK(Call("addFrame", {"tab", "top", true, "url", "complete", Page("top")}) == kDone);
    CHECK(TakeNotes() == Lines{});
}

TEST_CASE_FIXTURE(RunningPlugin, "an add-on without the private interface gets events but no messages") {
    product.answers[Request::AddOnInterface] = E_NOINTERFACE;
    CHECK(Call("addBrowser", {"tab", Page("tab")}) == kDone);
    CHECK(Call("addFrame", {"tab", "top", true, "url", "loading", Page("top")}) == kDone);
    CHECK(Call("updateToolbarPosition", {"tab", false, "window", "normal"}) == kDone);
    CHECK(Call("onMessage", {"tab", "top", "GetHWnd", 1234}) == kDone);
    CHECK(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(1)}) == kDone);
    CHECK(TakeNotes() == Lines{"SetSite(browser)", R"(NavigateComplete2 "url")"});
    CHECK_FALSE(ElementsOf(FrameOf(product.site.Get())));
}

TEST_CASE_FIXTURE(OpenTab, "Uninitialize ends every browser and the engine, and the object can start again") {
    CHECK(Call("addBrowser", {"second", Page("second")}) == kDone);
    CHECK(Call("getProp", {"name"}) == R"("value of name")");
    TakeNotes();
    CHECK(Call("Uninitialize") == kDone);
    CHECK(TakeNotes() == Lines{"SetSite(null)", "SetSite(null)"});
    CHECK(product.alive[Component::AddOn] == 0);
    CHECK(product.alive[Component::Engine] == 0);

    CHECK(Call("Uninitialize") == kDone);
    CHECK(Call("Initialize", {Page("host"), "opera"}) == kDone);
    CHECK(Call("addBrowser", {"tab", Page("tab")}) == kDone);
    CHECK(TakeNotes() == Lines{"SetSite(browser)"});
}

TEST_CASE_FIXTURE(OpenTab, "the site is only a service provider, for the two services of the top frame") {
    const auto services = Query<IServiceProvider>(product.site);
    CHECK_FALSE(Query<IWebBrowser2>(product.site));
    CHECK_FALSE(Query<IDispatch>(product.site));

    CZyvComPtr<IHTMLDocument2> document;
    CHECK(services->QueryService(IID_IHTMLDocument2, IID_IHTMLDocument2, document.ReceiveVoid()) == S_OK);
    CHECK(document == DocumentOf(top));

    void* result = &document;
    CHECK(services->QueryService(IID_IWebBrowser2, IID_IWebBrowser2, &result) == E_NOINTERFACE);
    CHECK(result == nullptr);
    CHECK(services->QueryService(IID_IWebBrowserApp, IID_IStream, &result) == E_NOINTERFACE);
    CHECK(services->QueryService(IID_IWebBrowserApp, IID_IWebBrowser2, nullptr) == E_POINTER);
    CHECK(Query<IServiceProvider>(top)->QueryService(IID_IWebBrowserApp, IID_IWebBrowser2, nullptr) ==
          E_POINTER);
}
