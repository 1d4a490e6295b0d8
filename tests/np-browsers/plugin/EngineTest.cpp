// The methods that reach the product's engine and its options window.
// Shares: desktop
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

// Outcome texts end in the system's own words for an error.
bool IsErrorWithReason(const std::string& outcome, const std::string& start) {
    return outcome.starts_with(start) && outcome.size() > start.size();
}

// A window that "initUI" takes for Chrome's main window.
struct MainWindow : OpenTab {
    CWindow main = MakeWindow(L"Chrome_WidgetWin_1", WS_POPUP, {0, 0, 100, 100});
};

} // namespace

TEST_CASE_FIXTURE(RunningPlugin, "getProp and getUIItems ask one engine, made on first need") {
    for (const std::string method : {"getProp", "getUIItems"})
        CHECK(Call(method, {"version"}) == R"("7-7-8-8")");
    CHECK(product.alive[Component::Engine] == 0);

    CHECK(Call("getProp", {"Version"}) == R"("value of Version")");
    CHECK(Call("getUIItems", {"größe"}) == R"("value of größe")");
    CHECK(Call("getProp", {12}) == R"("value of 12")");
    CHECK(product.alive[Component::Engine] == 1);

    product.answers[Request::EngineCall] = E_FAIL;
    CHECK(Call("getProp", {"name"}) == "failed");
}

TEST_CASE_FIXTURE(OpenTab, "without an engine only getProp and initUI fail, and a later call tries again") {
    product.createAnswers[Component::Engine] = E_FAIL;
    CHECK(Call("getProp", {"name"}) == "failed");
    CHECK(Call("initUI") == "failed: Can not load Kavitane.DLL");
    CHECK(Call("onWindowRemoved", {1}) == kDone);

    // These four never make the engine.
    product.createAnswers.clear();
    CHECK(Call("ensureUptodate", {Page("settings")}) == kDone);
    CHECK(Call("setUIItemsInfo", {"toolbar", "{}"}) == kDone);
    CHECK(Call("onUIEvent", {"{}"}) == kDone);
    CHECK(Call("setCurrentBrowser", {"tab"}) == kDone);
    CHECK(product.alive[Component::Engine] == 0);
    CHECK(TakeNotes() == Lines{});

    CHECK(Call("getProp", {"name"}) == R"("value of name")");
}

TEST_CASE_FIXTURE(RunningPlugin, "onWindowRemoved sends the window id as a quoted, escaped text") {
    const std::string start =
        "engine message for window 0: {\n\"type\": \"browser-window-closed\",\n\"window_id\": ";
    product.answers[Request::EngineCall] = E_FAIL;
    CHECK(Call("onWindowRemoved", {42}) == kDone);
    CHECK(Call("onWindowRemoved", {R"(a"b\c)"}) == kDone);
    CHECK(TakeNotes() == Lines{start + R"("42"})", start + R"("a\"b\\c"})"});
}

TEST_CASE_FIXTURE(RunningPlugin,
                  "ensureUptodate hands the engine's value to script and tells S_OK from other successes") {
    Lines written;
    const CScriptObject settings =
        MakePageObject({.setProperty = [&](const std::string& name, const ScriptValue& value) {
            written.push_back(name + " = " + Describe(value));
            return true;
        }});
    REQUIRE(Call("initUI") == kDone);

    CHECK(Call("ensureUptodate", {settings}) == "true");
    product.answers[Request::EngineCall] = S_FALSE;
    CHECK(Call("ensureUptodate", {settings}) == "false");
    CHECK(Call("ensureUptodate", {Page("read-only")}) == "failed: Can not read Kavitane settings");
    product.answers[Request::EngineCall] = E_FAIL;
    CHECK(Call("ensureUptodate", {settings}) == "failed: Can not read Kavitane settings");
    CHECK(written == Lines{"value = 1", "value = 2"});
}

TEST_CASE_FIXTURE(MainWindow,
                  "interface items, events and the current browser reach the engine, whatever it answers") {
    SUBCASE("it succeeds") {}
    SUBCASE("it fails") {
        product.answers[Request::EngineCall] = E_FAIL;
    }
    REQUIRE(Call("initUI") == kDone);
    CHECK(Call("onUIEvent", {R"({"click":"é"})"}) == kDone);
    CHECK(Call("setUIItemsInfo", {"Toolbar", "[1]"}) == kDone);
    CHECK(Call("setUIItemsInfo", {"toolbar", "[2]"}) == kDone);
    CHECK(Call("setCurrentBrowser", {"other"}) == kDone);
    CHECK(Call("setCurrentBrowser", {"tab"}) == kDone);
    CHECK(TakeNotes() == Lines{"engine message for window " + TextOf(main.Get()) + R"(: {"click":"é"})",
                               "engine property ui-items: [2]",
                               "engine's current browser is in window " + TextOf(main.Get())});
    CHECK(product.currentBrowser == Query<IUnknown>(top));
}

TEST_CASE_FIXTURE(MainWindow, "events need a main window, which the toolbar's items look for anew") {
    REQUIRE(Call("initUI") == kDone);
    main = MakeWindow(L"Chrome_WidgetWin_0", WS_POPUP, {0, 0, 100, 100});
    CHECK(Call("onUIEvent", {"lost"}) == kDone);
    CHECK(Call("setCurrentBrowser", {"tab"}) == kDone);
    CHECK(TakeNotes() == Lines{});

    CHECK(Call("setUIItemsInfo", {"toolbar", "[]"}) == kDone);
    CHECK(Call("onUIEvent", {"found"}) == kDone);
    CHECK(TakeNotes().back() == "engine message for window " + TextOf(main.Get()) + ": found");
}

TEST_CASE_FIXTURE(OpenTab, "showOptions runs the options command of a fresh object") {
    CHECK(Call("showOptions") == kDone);
    CHECK(TakeNotes() == Lines{"options window"});

    product.answers[Request::Exec] = E_ACCESSDENIED;
    CHECK(IsErrorWithReason(Call("showOptions"), "failed: Can not show Options: "));
    product.answers[Request::CommandTarget] = E_NOINTERFACE;
    CHECK(Call("showOptions") == "failed: Can not show Options");
    product.createAnswers[Component::Options] = E_ACCESSDENIED;
    CHECK(IsErrorWithReason(Call("showOptions"), "failed: Can not show Options: "));
    CHECK(product.alive[Component::Options] == 0);
}

TEST_CASE_FIXTURE(RunningPlugin, "showOptions before Initialize is an error") {
    CHECK(IsErrorWithReason(Call("showOptions"), "failed: Can not show Options: "));
}
