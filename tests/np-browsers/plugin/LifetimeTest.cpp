// Things that end in the middle of a call, and objects that are held past their end.
#include "stand-ins/browser/heap-usage.h"
#include "stand-ins/common/event-connection.h"
#include "stand-ins/common/thread.h"
#include "tests/support/heap-check.h"
#include "tests/support/plugin-fixture.h"

#include <bit>

using namespace standin;

namespace {

using ScriptCall = std::pair<std::string, ScriptValues>;

// The getter fails, and leaves nothing in its out-parameter for the caller to free.
template <typename Interface, typename Owner, typename T>
void CheckFails(const CZyvComPtr<Interface>& object, HRESULT (STDMETHODCALLTYPE Owner::*getter)(T*)) {
    T answer = std::bit_cast<T>(0x5A5A5A5A);
    CHECK((object.Get()->*getter)(&answer) == E_FAIL);
    CHECK(bool(answer == T{}));
}

void CheckIsCutOff(const Frame& frame) {
    CZyvVariant yes(true);
    VARIANT_BOOL visible = VARIANT_FALSE;
    SHANDLE_PTR window = 0;
    CHECK(CallJS(frame, L"f", VARIANT_FALSE) == E_FAIL);
    CHECK(CallJS(frame, L"f", VARIANT_TRUE) == E_FAIL);
    CHECK(Navigate(frame, L"url") == E_FAIL);
    CHECK(frame->ShowBrowserBar(nullptr, &yes, nullptr) == E_FAIL);
    CHECK(frame->get_HWND(&window) == E_FAIL);
    CHECK(HostOf(frame)->ShowToolbar(VARIANT_TRUE) == E_FAIL);
    CHECK(HostOf(frame)->GetToolbarVisible(&visible) == E_FAIL);
    CHECK(ReadProperty(frame, L"browser-window-id") == "failed");
    CHECK(ReadProperty(frame, L"browser-type") == "failed");

    const auto document = Query<IHTMLDocument2>(frame);
    CheckFails(frame, &IWebBrowser2::get_LocationURL);
    CheckFails(frame, &IWebBrowser2::get_Document);
    CheckFails(document, &IHTMLDocument2::get_readyState);
    CheckFails(document, &IHTMLDocument2::get_all);
    CheckFails(document, &IHTMLDocument2::get_frames);
    CHECK_FALSE(FrameOf(frame.Get()));
}

} // namespace

TEST_CASE_FIXTURE(OpenTab,
                  "frames and the site that the add-on still holds fail once their browser is gone") {
    const Frame inner = AddInnerFrame("inner"), removed = AddInnerFrame("removed");
    CHECK(Call("removeFrame", {"tab", "removed", true}) == kDone);
    SUBCASE("removeBrowser") {
        CHECK(Call("removeBrowser", {"tab"}) == kDone);
    }
    SUBCASE("Uninitialize") {
        CHECK(Call("Uninitialize") == kDone);
    }
    SUBCASE("NPP_Destroy") {
        plugin = {};
        instance.Destroy();
        CHECK(HostOf(top)->RunOnPluginThread([](void*) {}, nullptr) == E_FAIL);
    }

    CHECK(TakeNotes().back() == "SetSite(null)");
    for (const Frame& frame : {top, inner, removed})
        CheckIsCutOff(frame);
    void* service = &top;
    CHECK(Query<IServiceProvider>(product.site)->QueryService(IID_IWebBrowserApp, IID_IUnknown, &service) ==
          E_NOINTERFACE);
    CHECK(service == nullptr);
    CHECK(TakePageCalls() == Lines{});
}

TEST_CASE_FIXTURE(
    OpenTab, "scriptable objects that script holds past NPP_Destroy have let go of everything, and fail") {
    const CScriptObject second = std::get<CScriptObject>(Construct(plugin).value);
    CHECK(Invoke(second, "Initialize", {Page("host"), "opera"}).bSucceeded);
    CHECK(Invoke(second, "addBrowser", {"tab", Page("tab")}).bSucceeded);
    CHECK(Invoke(second, "getProp", {"name"}).bSucceeded);
    instance.Destroy();
    CHECK(product.alive[Component::AddOn] == 0);
    CHECK(product.alive[Component::Engine] == 0);

    const ScriptCall calls[] = {
        {"Initialize", {Page("host"), "chrome"}},
        {"addBrowser", {"tab", Page("tab")}},
        {"getHWnd", {}},
        {"getProp", {"name"}},
        {"initUI", {}},
        {"showOptions", {}},
    };
    for (const CScriptObject& object : {plugin, second}) {
        for (const auto& [method, args] : calls)
            CHECK_FALSE_MESSAGE(Invoke(object, method, args).bSucceeded, std::string(method));
        CHECK_FALSE(Construct(object).bSucceeded);
        CHECK_FALSE(GetProperty(object, "test_prop1").bSucceeded);
    }
    CHECK_FALSE(GetModuleHandleW(kProductFile));
}

TEST_CASE_FIXTURE(RunningPlugin,
                  "a constructed object that script drops does not leave its browsers behind") {
    CHECK(Invoke(std::get<CScriptObject>(Construct(plugin).value), "addBrowser", {"tab", Page("tab")})
              .bSucceeded);
    instance.Destroy();
    CHECK(TakeNotes() == Lines{"SetSite(browser)", "SetSite(null)"});
}

TEST_CASE_FIXTURE(OpenTab,
                  "fields and collections can be read until the add-on has lost its site, and no longer") {
    AddInnerFrame("inner");
    REQUIRE(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(1, "secret")}) == kDone);
    const auto elements = ElementsOf(top);
    CZyvComPtr<IDispatch> field, inputs;
    CZyvComPtr<IHTMLFramesCollection2> frames;
    REQUIRE(elements->tags(CZyvVariant(L"input"), inputs.Receive()) == S_OK);
    REQUIRE(elements->item(CZyvVariant(0), CZyvVariant(), field.Receive()) == S_OK);
    REQUIRE(DocumentOf(top)->get_frames(frames.Receive()) == S_OK);
    const auto input = Query<IHTMLInputElement>(field);

    std::string lastLook;
    product.onSite = [&](IUnknown*) {
        lastLook = UrlOf(top) + " " + ReadText(input, &IHTMLInputElement::get_value);
    };
    CHECK(Call("removeBrowser", {"tab"}) == kDone);
    CHECK(lastLook == "top-url secret");

    CheckFails(input, &IHTMLInputElement::get_value);
    CheckFails(Query<IHTMLElementCollection>(inputs), &IHTMLElementCollection::get_length);
    CheckFails(frames, &IHTMLFramesCollection2::get_length);
    CZyvVariant index(0), window;
    CHECK(elements->item(index, CZyvVariant(), field.Receive()) == E_FAIL);
    CHECK(elements->tags(CZyvVariant(L"input"), inputs.Receive()) == E_FAIL);
    CHECK(frames->item(&index, &window) == E_FAIL);
}

TEST_CASE_FIXTURE(RunningPlugin, "an object that the host destroys despite its count detaches its browsers") {
    CScriptObject second = std::get<CScriptObject>(Construct(plugin).value);
    REQUIRE(Invoke(second, "addBrowser", {"tab", Page("tab")}).bSucceeded);
    NPObject* object = std::exchange(second, {}).Get(); // its browser keeps it alive
    browser.Runtime().Deallocate(object);
    CHECK(TakeNotes() == Lines{"SetSite(browser)", "SetSite(null)"});
}

TEST_CASE_FIXTURE(OpenTab,
                  "the instance's own object, destroyed by the host despite its count, is left alone") {
    REQUIRE(Call("getProp", {"name"}) == R"("value of name")");
    NPObject* object = std::exchange(plugin, {}).Get(); // the instance keeps it alive
    browser.Runtime().Deallocate(object);
    CHECK(TakeNotes() == Lines{"SetSite(null)"});
    CHECK(product.alive[Component::Engine] == 0);

    // The browser finds any call on the ended object.
    instance.Destroy();
    CHECK_FALSE(GetModuleHandleW(kProductFile));
}

TEST_CASE_FIXTURE(OpenTab, "calls that are still queued at NPP_Destroy reach no page and leak nothing") {
    const auto queueCalls = [&] {
        CZyvVariant text(L"text");
        CallJS(top, L"f", VARIANT_TRUE, {&text});
        HostOf(top)->ShowToolbar(VARIANT_TRUE);
    };
    queueCalls();
    RunOnOtherThread(queueCalls);
    SUBCASE("this browser forgets them") {
        instance.Destroy();
    }
    SUBCASE("this one still makes them") {
        instance.Destroy(QueuedCalls::Make);
    }
    CHECK(TakePageCalls() == Lines{});
}

TEST_CASE_FIXTURE(OpenTab, "the add-on may let go of the last references on a thread of its own") {
    Frame inner = AddInnerFrame("inner");
    CHECK(Call("removeBrowser", {"tab"}) == kDone);
    SUBCASE("while the instance lives") {}
    SUBCASE("after NPP_Destroy") {
        plugin = {};
        instance.Destroy();
    }
    RunOnOtherThread([&] {
        inner.Reset();
        top.Reset();
        product.site.Reset();
    });
}

TEST_CASE_FIXTURE(OpenTab, "sinks that the add-on leaves advised are released before its DLL is freed") {
    const Frame inner = AddInnerFrame("inner"), removed = AddInnerFrame("removed");
    CHECK(Call("removeFrame", {"tab", "removed", true}) == kDone);
    product.answers[Request::Unadvise] = E_FAIL;
    instance.Destroy();
    CHECK(product.alive[Component::AddOn] == 0);
    CHECK_FALSE(GetModuleHandleW(kProductFile));
}

TEST_CASE_FIXTURE(OpenTab, "a sink that comes after the browser's end is not kept past the product DLL") {
    CHECK(Call("removeBrowser", {"tab"}) == kDone);
    CEventConnection(top.Get(), DIID_DWebBrowserEvents2, [](const Event&) { return S_OK; }).Abandon();
    instance.Destroy();
    CHECK(g_nLiveObjects == 0);
}

TEST_CASE_FIXTURE(OpenTab, "the engine survives the failure that frees its module slot") {
    CHECK(Call("getProp", {"name"}) == R"("value of name")");
    product.createAnswers[Component::Options] = E_FAIL;
    CHECK_FALSE(Invoke(plugin, "showOptions").bSucceeded);
    CHECK(Call("removeBrowser", {"tab"}) == kDone);
    CHECK(Call("getProp", {"name"}) == R"("value of name")");
}

TEST_CASE_FIXTURE(RunningPlugin,
                  "script may remove a frame or its browser in the middle of any event or message") {
    const ScriptCall removals[] = {
        {"removeFrame", {"tab", "inner", true}},
        {"addFrame", {"tab", "inner", false, "other", "loading", Undefined{}}},
        {"removeBrowser", {"tab"}},
        {"addBrowser", {"tab", Page("next")}},
        {"Uninitialize", {}},
    };
    // Twelve events and messages in all.
    constexpr int kOccasions = 12;
    const auto liveThrough = [&](const CScriptObject& page) {
        CHECK(Call("addFrame", {"tab", "inner", false, "url", "complete", page}) == kDone);
        CHECK(Call("onMessage", {"tab", "inner", "AutoFill", FieldsJson(2)}) == kDone);
        CHECK(Call("updateFrame", {"tab", "inner", "url", "loading"}) == kDone);
        CHECK(Call("updateFrame", {"tab", "inner", "url", "complete"}) == kDone);
        CHECK(Call("removeFrame", {"tab", "inner", true}) == kDone);
    };

    for (const ScriptCall& removal : removals) {
        for (int occasion = 0; occasion < kOccasions; ++occasion) {
            INFO(removal.first, " at occasion ", occasion);
            REQUIRE(Call("addBrowser", {"tab", Page("tab")}) == kDone);
            product.site.Reset(); // so that nothing of the test's keeps the browser alive

            int seen = 0, removed = 0;
            product.onEvent = product.onMessage = [&](std::string_view, const Frame& frame) {
                if (seen++ == occasion)
                    CHECK(CallJS(frame, L"remove", VARIANT_FALSE) == S_OK);
            };
            liveThrough(MakePageObject({[&](const std::string&, const ScriptValues&) {
                removed += Call(removal.first, removal.second) == kDone;
                return Undefined{};
            }}));
            CHECK(removed == 1);
            CHECK(product.alive[Component::AddOn] <= 1);
        }
    }
}

TEST_CASE_FIXTURE(OpenTab,
                  "the instance may end in the middle of an event, a message or the add-on's callback") {
    // The add-on's code is on the stack meanwhile, so its DLL has to stay until the call is over.
    product.onEvent = product.onMessage = [&](std::string_view, const Frame&) { instance.Destroy(); };
    SUBCASE("event") {
        CHECK(Call("updateFrame", {"tab", "top", "url", "complete"}) == kDone);
    }
    SUBCASE("message") {
        CHECK(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(1)}) == kDone);
    }
    SUBCASE("callback") {
        product.onEvent = product.onMessage = nullptr;
        const auto destroy = [&](const std::string&, const ScriptValues&) {
            instance.Destroy();
            return "submitted";
        };
        CHECK(Call("addFrame", {"tab", "top", true, "url", "loading", MakePageObject({destroy})}) == kDone);
        CHECK(Call("onMessage", {"tab", "top", "FillForms"}) == kDone);
        browser.RunUntilIdle();
        CHECK(TakeNotes().back() == R"(submitForm answered "submitted")");
    }
    CHECK_FALSE(instance.Handle());
    CHECK_FALSE(GetModuleHandleW(kProductFile));
}

TEST_CASE_FIXTURE(OpenTab, "a host that destroys the instance again from within NPP_Destroy ends it once") {
    // The add-on loses its site inside the Uninitialize that NPP_Destroy calls. By then the instance is gone
    // to every entry: it takes no window and hands out no object.
    const NPP handle = instance.Handle();
    std::vector<NPError> innerAnswers;
    NPObject* handedOut = nullptr;
    product.onSite = [&](IUnknown* site) {
        if (site)
            return;
        NPWindow window{};
        window.window = instance.Window();
        innerAnswers.push_back(browser.Entries().setwindow(handle, &window));
        innerAnswers.push_back(browser.Entries().getvalue(handle, NPPVpluginScriptableNPObject, &handedOut));
        innerAnswers.push_back(browser.Entries().destroy(handle, nullptr));
    };
    instance.Destroy();
    product.onSite = nullptr;
    CHECK(innerAnswers ==
          std::vector<NPError>{NPERR_GENERIC_ERROR, NPERR_NO_ERROR, NPERR_INVALID_INSTANCE_ERROR});
    CHECK_FALSE(handedOut);
    CHECK(TakeNotes() == Lines{"SetSite(null)"});
    CHECK(IsHeapSound());

    CInstance next(browser);
    REQUIRE(next.StartError() == NPERR_NO_ERROR);
    const CScriptObject object = next.Scriptable();
    CHECK(Describe(Invoke(object, "addBrowser", {"tab", Page("tab")})) == kDone);
    CHECK(TakeNotes() == Lines{"SetSite(browser)"});
}

TEST_CASE_FIXTURE(OpenTab, "script may remove the browser while its add-on takes or loses the site") {
    for (const std::string method : {"removeBrowser", "Uninitialize"}) {
        product.onSite = [&](IUnknown*) { CHECK(Call(method, {"tab"}) == kDone); };
        CHECK(Call(method, {"tab"}) == kDone);
        Call("addBrowser", {"tab", Page("tab")});
        CHECK(product.alive[Component::AddOn] == 0);
    }
}

TEST_CASE_FIXTURE(RunningPlugin, "a page may drop its own frame during a call, synchronous or queued") {
    for (const VARIANT_BOOL bAsync : {VARIANT_FALSE, VARIANT_TRUE}) {
        REQUIRE(Call("addBrowser", {"tab", Page("tab")}) == kDone);
        // The plug-in holds the only reference to this page.
        REQUIRE(Call("addFrame", {"tab", "top", true, "url", "loading",
                                  MakePageObject({[&](const std::string&, const ScriptValues&) {
                                      return Call("Uninitialize");
                                  }})}) == kDone);
        CHECK(CallJS(FrameOf(product.site.Get()), L"f", bAsync) == S_OK);
        browser.RunUntilIdle();
        CHECK(product.alive[Component::AddOn] == 0);
    }
}

TEST_CASE_FIXTURE(RunningPlugin, "memory is flat over many browsers, and over many frames of one") {
    product.bQuiet = true;
    const auto addFrame = [&](int id) {
        Call("addFrame", {"tab", id, id == 0, "url", "complete", MakePageObject()});
        Call("onMessage", {"tab", id, "AutoFill", FieldsJson(3)});
    };
    std::function<void()> cycle;
    SUBCASE("browsers") {
        cycle = [&] {
            Call("addBrowser", {"tab", MakePageObject()});
            addFrame(0);
            addFrame(1);
            CallJS(FrameOf(product.site.Get()), L"f", VARIANT_TRUE);
            Call("removeBrowser", {"tab"});
        };
    }
    SUBCASE("frames") {
        product.answers[Request::ListenToFrame] = E_FAIL; // or the add-on itself would keep them all
        Call("addBrowser", {"tab", MakePageObject()});
        cycle = [&] {
            addFrame(1);
            Call("removeFrame", {"tab", 1, true});
        };
    }

    constexpr size_t kCycles = 500;
    const auto bytesAfterCycles = [&] {
        for (size_t i = 0; i < kCycles; ++i) {
            cycle();
            browser.RunUntilIdle();
        }
        return HeapBytesInUse();
    };
    const size_t warm = bytesAfterCycles();
    CHECK(bytesAfterCycles() < warm + kCycles); // less than a byte for each
    CHECK(product.fieldsRead >= 2 * kCycles * 3);
}
