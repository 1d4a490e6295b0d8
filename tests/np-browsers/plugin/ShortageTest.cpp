// A browser that runs short of memory or of identifiers. A call then either answers as it always does or
// fails in the open: nothing reaches script or a page with a text that was emptied on the way.
#include "tests/support/plugin-fixture.h"

#include <algorithm>

using namespace standin;

namespace {

// What one step gave: its answer, then what the product and the pages saw meanwhile.
struct Step {
    std::string answer;
    Lines notes;
    Lines pageCalls;

    bool operator==(const Step&) const = default;
};

std::string TextOf(HRESULT result) {
    return result == S_OK ? "S_OK" : "failed: " + std::to_string(result);
}

// The road of a login page, from Initialize to the closing of its tab, past every method that copies a text.
struct LoginRoad : RunningPlugin {
    LoginRoad() { pageAnswer = "sent"; }

    // With a shortage at this allocation of the plug-in's; 0 for none.
    std::vector<Step> Walk(size_t failingAllocation) {
        const std::string fields = R"({"fields":[{"sTagName":"input","sType":"password","sName":"pw"}]})";
        const std::function<std::string()> steps[] = {
            [&] {
                return Call("Initialize", {Page("host"), "chrome"});
            },
            [&] {
                return Call("addBrowser", {"tab", Page("tab")});
            },
            [&] {
                return Call("addFrame", {"tab", "top", true, "login", "complete", Page("top")});
            },
            [&] {
                return Call("addFrame", {"tab", "inner", false, "inner", "loading", Page("inner")});
            },
            [&] {
                return Call("onMessage", {"tab", "inner", "AutoFill", fields});
            },
            [&] {
                return Call("onMessage", {"tab", "top", "FillForms"});
            },
            [&] {
                return Call("updateFrame", {"tab", "inner", "inner", "complete"});
            },
            [&] {
                const Frame top = FrameOf(product.site.Get());
                return top ? TextOf(Navigate(top, L"https://example.test/next")) : "failed: no frame";
            },
            [&] { return Call("getProp", {"version"}); },
            [&] { return Call("getProp", {"user-name"}); },
            [&] { return Call("getUIItems", {"toolbar"}); },
            [&] { return Call("removeBrowser", {"tab"}); },
        };

        browser.Runtime().FailAllocation(failingAllocation);
        std::vector<Step> done;
        for (const auto& step : steps) {
            std::string answer = step();
            Lines pages = TakePageCalls();
            done.push_back({std::move(answer), TakeNotes(), std::move(pages)});
        }
        allocations = browser.Runtime().CountAllocations();
        browser.Runtime().FailAllocation(0);
        return done;
    }

    size_t allocations = 0;
};

bool Contains(const Lines& lines, const std::string& line) {
    return std::ranges::find(lines, line) != lines.end();
}

} // namespace

TEST_CASE("out of browser memory at any allocation, every call answers as before or fails in the open") {
    std::vector<Step> expected;
    size_t allocations = 0;
    {
        LoginRoad road;
        expected = road.Walk(0);
        allocations = road.allocations;
    }
    // Without a shortage the answers are those of every day.
    const std::string fields = R"({"fields":[{"sTagName":"input","sType":"password","sName":"pw"}]})";
    const std::vector<Step> kEveryDay = {
        {kDone, {}, {}},
        {kDone, {"SetSite(browser)"}, {}},
        {kDone,
         {R"(NavigateComplete2 "login")", R"(DocumentComplete "login")", R"(onload "login" complete)",
          R"(onreadystatechange "login" complete)"},
         {}},
        {kDone, {R"(NavigateComplete2 "inner")"}, {}},
        {kDone,
         {R"(message AutoFill from "inner" ()" + Quote(fields) + ", empty, empty, empty)",
          R"(field 0 input type="password" name="pw" value="")"},
         {}},
        {kDone,
         {R"(message FillForms from "login" (empty, empty, empty, empty))", R"(submitForm answered "sent")"},
         {R"(inner.setFieldValue("pw", "not-a-real-password"))", "top.submitForm()"}},
        {kDone,
         {R"(DocumentComplete "inner")", R"(onload "inner" complete)",
          R"(onreadystatechange "inner" complete)"},
         {}},
        {"S_OK", {}, {R"(top.Navigate("https://example.test/next", false))"}},
        {R"("7-7-8-8")", {}, {}},
        {R"("value of user-name")", {}, {}},
        {R"("value of toolbar")", {}, {}},
        {kDone, {"SetSite(null)"}, {}},
    };
    REQUIRE(expected.size() == kEveryDay.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        CAPTURE(i);
        CHECK(expected[i].answer == kEveryDay[i].answer);
        CHECK(expected[i].notes == kEveryDay[i].notes);
        CHECK(expected[i].pageCalls == kEveryDay[i].pageCalls);
    }
    // The road has the copies that it is meant to have: ids, field names and values, a URL and answers.
    REQUIRE(allocations >= 8);

    for (size_t failing = 1; failing <= allocations; ++failing) {
        CAPTURE(failing);
        LoginRoad road;
        const std::vector<Step> walked = road.Walk(failing);
        CHECK(road.allocations >= failing);
        bool bSameSoFar = true;
        for (size_t i = 0; i < walked.size(); ++i) {
            CAPTURE(i);
            const Step& step = walked[i];
            const bool bFailed = step.answer.starts_with("failed") && step.answer != expected[i].answer;
            CHECK_MESSAGE((step.answer == expected[i].answer || bFailed), step.answer);
            // A failure changes nothing that the product sees.
            if (bFailed)
                CHECK(step.notes == Lines{});
            // While the runs agree, an answer as before comes with what the product saw before.
            else if (bSameSoFar)
                CHECK(step.notes == expected[i].notes);
            // A page is called as before or not at all.
            for (const std::string& call : step.pageCalls)
                CHECK_MESSAGE(Contains(expected[i].pageCalls, call), call);
            bSameSoFar = bSameSoFar && step == expected[i];
        }
    }
}

// The names that the plug-in's page calls need. The browser makes them when it has the memory.
const std::set<std::string> kPageFunctions = {"getTitle",    "setFieldValue", "submitForm", "Navigate",
                                              "ShowToolbar", "OnShowToolbar", "value"};

TEST_CASE_FIXTURE(OpenTab,
                  "a page call whose name has no identifier fails like a refused one, unseen by the page") {
    const CScriptObject settings =
        MakePageObject({.setProperty = [&](const std::string& name, const ScriptValue&) {
            pageCalls.push_back("settings." + name);
            return true;
        }});
    REQUIRE(Call("initUI") == kDone);
    CZyvVariant name(L"pw"), value(L"secret"), show(true);
    TakeNotes();

    // The add-on's calls into the pages, and the property that the plug-in sets, in this order.
    const auto callEach = [&] {
        return Lines{
            TextOf(CallJS(top, L"getTitle", VARIANT_FALSE)),
            TextOf(CallJS(top, L"setFieldValue", VARIANT_TRUE, {&name, &value})),
            TextOf(Navigate(top, L"https://example.test/next")),
            TextOf(top->ShowBrowserBar(nullptr, &show, nullptr)),
            TextOf(HostOf(top)->ShowToolbar(VARIANT_TRUE)),
            Call("ensureUptodate", {settings}),
        };
    };
    browser.Runtime().FailIdentifiers(kPageFunctions);
    CHECK(callEach() == Lines{"failed: " + std::to_string(E_FAIL), "S_OK", "S_OK", "S_OK", "S_OK",
                              "failed: Can not read Kavitane settings"});
    CHECK(TakePageCalls() == Lines{});

    // With identifiers again, the same calls reach the pages.
    browser.Runtime().FailIdentifiers({});
    CHECK(callEach() == Lines{"S_OK", "S_OK", "S_OK", "S_OK", "S_OK", "true"});
    CHECK(TakePageCalls() == Lines{
                                 "top.getTitle()",
                                 "settings.value",
                                 R"(top.setFieldValue("pw", "secret"))",
                                 R"(top.Navigate("https://example.test/next", false))",
                                 "tab.ShowToolbar(true)",
                                 "tab.OnShowToolbar(true)",
                             });
}

TEST_CASE_FIXTURE(RunningPlugin, "without identifiers for Uninitialize and test_prop1, neither the default "
                                 "method nor a null name is taken for them") {
    browser.Runtime().FailIdentifiers({"Uninitialize", "test_prop1"});
    REQUIRE(Call("Initialize", {Page("host"), "chrome"}) == kDone);
    REQUIRE(Call("addBrowser", {"tab", Page("tab")}) == kDone);
    REQUIRE(Call("addFrame", {"tab", "top", true, "login", "loading", Page("top")}) == kDone);
    TakeNotes();

    CHECK(Describe(InvokeDefault(plugin)) == "failed: Unknown method ");
    CHECK_FALSE(plugin.Get()->objectClass->hasProperty(plugin.Get(), nullptr));
    CHECK(Enumerate(plugin) == Lines{});
    CHECK(TakeNotes() == Lines{});
    CHECK(Call("updateFrame", {"tab", "top", "login", "complete"}) == kDone);
    CHECK(TakeNotes().size() == 3);

    // The instance cannot call its own Uninitialize, and ends as well without it.
    instance.Destroy();
    CHECK(TakeNotes() == Lines{"SetSite(null)"});
}

TEST_CASE("where the browser lacks the identifier of any one name, enumerate hands out no null identifier") {
    for (const std::string& lost : kScriptMembers) {
        CAPTURE(lost);
        // A fresh load each time: an identifier, once given, is kept until the DLL is unloaded.
        RunningPlugin script;
        script.browser.Runtime().FailIdentifiers({lost});
        CHECK(Enumerate(script.plugin) == Lines{});
        // The lost name is asked for again, not kept as lost.
        script.browser.Runtime().FailIdentifiers({});
        CHECK(Enumerate(script.plugin) == kScriptMembers);
    }
}

TEST_CASE("a call that has no memory for a copy of an id fails, and the product sees nothing of it") {
    using Step = std::function<std::string(RunningPlugin&)>;
    const auto addFrame = [](std::string id, bool bTop) -> Step {
        return [=](RunningPlugin& script) {
            return script.Call("addFrame", {"tab", id, bTop, id + "-url", "loading", script.Page(id)});
        };
    };
    const Step addBrowser = [](RunningPlugin& script) {
        return script.Call("addBrowser", {"tab", script.Page("tab")});
    };
    struct Case {
        std::string what;
        std::vector<Step> before;
        Step step;
    };
    const Case cases[] = {
        {"a new browser", {}, addBrowser},
        {"a new top frame", {addBrowser}, addFrame("top", true)},
        {"a known top frame", {addBrowser, addFrame("top", true)}, addFrame("top", true)},
        {"a new inner frame", {addBrowser, addFrame("top", true)}, addFrame("inner", false)},
        {"a known inner frame", {addBrowser, addFrame("inner", false)}, addFrame("inner", false)},
    };
    const auto setUp = [&](RunningPlugin& script, const Case& test) {
        REQUIRE(script.Call("Initialize", {script.Page("host"), "chrome"}) == kDone);
        for (const Step& step : test.before)
            REQUIRE(step(script) == kDone);
        script.TakeNotes();
    };

    for (const Case& test : cases) {
        CAPTURE(test.what);
        Lines everyDay;
        size_t allocations = 0;
        {
            RunningPlugin script;
            setUp(script, test);
            script.browser.Runtime().FailAllocation(0);
            REQUIRE(test.step(script) == kDone);
            allocations = script.browser.Runtime().CountAllocations();
            everyDay = script.TakeNotes();
        }
        REQUIRE(allocations >= 1);
        REQUIRE(everyDay != Lines{});

        for (size_t failing = 1; failing <= allocations; ++failing) {
            CAPTURE(failing);
            RunningPlugin script;
            setUp(script, test);
            script.browser.Runtime().FailAllocation(failing);
            CHECK(test.step(script).starts_with("failed"));
            script.browser.Runtime().FailAllocation(0);
            CHECK(script.TakeNotes() == Lines{});
            // Nothing was left half done: the same call then goes as on any other day.
            CHECK(test.step(script) == kDone);
            CHECK(script.TakeNotes() == everyDay);
        }
    }
}
