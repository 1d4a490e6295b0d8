// The built plug-in between the stand-in browser and the stand-in Kavitane.dll.
#pragma once

#include "platform/product/KavitaneJSHost.h"
#include "stand-ins/browser/browser.h"
#include "stand-ins/common/ie-reader.h"

#include <doctest/doctest.h>

#include <ostream>

namespace standin {

using Lines = std::vector<std::string>;

// Keeps what the product saw, and lets a test answer for it and act as its add-on.
struct ProductRecorder : CProductWatcher {
    using Hook = std::function<void(std::string_view name, const Frame& frame)>;

    bool bQuiet = false;
    std::map<Component, HRESULT> createAnswers; // S_OK where nothing is set
    std::map<Request, HRESULT> answers;
    Hook onEvent, onMessage;
    std::function<void(IUnknown* site)> onSite;

    Lines notes;
    std::map<Component, int> alive;
    CZyvComPtr<IUnknown> site; // the last one that an add-on took, also after it lost it
    CZyvComPtr<IUnknown> currentBrowser;
    size_t fieldsRead = 0;

    bool WantsNotes() const override { return !bQuiet; }
    void OnNote(std::string_view line) override { notes.emplace_back(line); }
    HRESULT OnRequest(Request request) override { return answers[request]; }
    void OnDestroy(Component component) override { --alive[component]; }
    void OnEvent(std::string_view name, IUnknown* frame) override { Run(onEvent, name, frame); }
    void OnMessage(std::string_view name, IUnknown* frame) override { Run(onMessage, name, frame); }
    void OnCurrentBrowser(IUnknown* topFrame) override { currentBrowser = topFrame; }
    void OnFieldsRead(size_t count) override { fieldsRead += count; }

    HRESULT OnCreate(Component component) override {
        alive[component] += SUCCEEDED(createAnswers[component]);
        return createAnswers[component];
    }

    void OnSite(IUnknown* newSite) override {
        if (newSite)
            site = newSite;
        if (onSite)
            onSite(newSite);
    }

    // By value, so that a hook may replace itself.
    static void Run(Hook hook, std::string_view name, IUnknown* frame) {
        if (hook)
            hook(name, Query<IWebBrowser2>(frame));
    }
};

} // namespace standin

template <>
struct doctest::StringMaker<standin::Lines> {
    static String convert(const standin::Lines& lines) {
        std::string text = "{";
        for (const std::string& line : lines)
            text += "\n    " + line;
        return (text + "\n}").c_str();
    }
};

namespace standin {

// The plug-in is loaded. Every test ends by unloading it, and fails on any fault that the browser found.
struct LoadedPlugin {
    explicit LoadedPlugin(const std::filesystem::path& file = BesideProgram(kPluginFile))
        : browser(product, file) {}

    ~LoadedPlugin() {
        product.site.Reset();
        product.currentBrowser.Reset();
        CHECK(browser.Close() == Lines{});
        for (const auto& [component, count] : product.alive)
            CHECK_MESSAGE(count == 0, "component ", static_cast<int>(component), " outlived the plug-in");
    }

    ProductRecorder product;
    CBrowser browser;
};

// The scriptable object's 23 methods and its property, in the order in which it lists them.
inline const Lines kScriptMembers = {"Initialize",
                                     "Uninitialize",
                                     "addBrowser",
                                     "removeBrowser",
                                     "addFrame",
                                     "removeFrame",
                                     "updateFrame",
                                     "onWindowRemoved",
                                     "onMessage",
                                     "updateToolbarPosition",
                                     "setToolbarVisible",
                                     "setPopupToolbar",
                                     "getHWnd",
                                     "getProp",
                                     "initUI",
                                     "setCurrentBrowser",
                                     "focusSearchBox",
                                     "ensureUptodate",
                                     "getUIItems",
                                     "setUIItemsInfo",
                                     "onUIEvent",
                                     "showOptions",
                                     "test",
                                     "test_prop1"};

// What a method without a result gives when it succeeds.
inline const std::string kDone = "undefined";

// One instance runs, and script holds its scriptable object.
struct RunningPlugin : LoadedPlugin {
    // The hooks refer to the test's locals, which are gone by now.
    ~RunningPlugin() {
        product.onEvent = product.onMessage = nullptr;
        product.onSite = nullptr;
    }

    // Calls a script method and describes how it ended.
    std::string Call(const std::string& method, const ScriptValues& args = {}) const {
        return Describe(Invoke(plugin, method, args));
    }

    // A script object that records its calls as NAME.function(arguments) and answers with `pageAnswer`.
    CScriptObject Page(const std::string& name) {
        return MakePageObject({[this, name](const std::string& function, const ScriptValues& args) {
            pageCalls.push_back(name + "." + DescribeCall(function, args));
            return pageAnswer;
        }});
    }

    // What the product saw since the last look.
    Lines TakeNotes() { return std::exchange(product.notes, {}); }

    // What the pages were asked since the last look, once the queue has run.
    Lines TakePageCalls() {
        browser.RunUntilIdle();
        return std::exchange(pageCalls, {});
    }

    Lines pageCalls;
    std::optional<ScriptValue> pageAnswer = Undefined{};
    CInstance instance{browser};
    CScriptObject plugin = instance.Scriptable();
};

// The browser "tab" is open, and its top frame "top" is loading the URL "top-url". Ids are strings because
// those live in browser memory, where a mistake shows.
struct OpenTab : RunningPlugin {
    OpenTab() {
        REQUIRE(Call("Initialize", {Page("host"), "chrome"}) == kDone);
        REQUIRE(Call("addBrowser", {"tab", Page("tab")}) == kDone);
        REQUIRE(Call("addFrame", {"tab", "top", true, "top-url", "loading", Page("top")}) == kDone);
        top = FrameOf(product.site.Get());
        REQUIRE(top);
        TakeNotes();
    }

    // Adds a frame that is loading the URL "ID-url", and gives it as the add-on got it.
    Frame AddInnerFrame(const std::string& id) {
        Frame added;
        product.onEvent = [&](std::string_view, const Frame& frame) { added = frame; };
        REQUIRE(Call("addFrame", {"tab", id, false, id + "-url", "loading", Page(id)}) == kDone);
        product.onEvent = nullptr;
        REQUIRE(added);
        TakeNotes();
        return added;
    }

    Frame top;
};

// An "AutoFill" text of so many input fields, each with this value.
inline std::string FieldsJson(size_t count, const std::string& value = "v") {
    std::string json = R"({"fields":[)";
    for (size_t i = 0; i < count; ++i)
        json += std::string(i ? "," : "") + R"({"sTagName":"input","sType":"text","sName":"n","sValue":")" +
                value + "\"}";
    return json + "]}";
}

inline CZyvComPtr<IKavitaneJSHost> HostOf(const Frame& frame) {
    return Query<IKavitaneJSHost>(frame);
}

// CallJS with up to five arguments.
inline HRESULT CallJS(const Frame& frame, const wchar_t* name, VARIANT_BOOL bAsync,
                      std::vector<VARIANT*> args = {}, VARIANT* result = nullptr) {
    args.resize(5);
    return HostOf(frame)->CallJS(CZyvBstr(name).Get(), bAsync, args[0], args[1], args[2], args[3], args[4],
                                 result);
}

inline HRESULT Navigate(const Frame& frame, const wchar_t* url, VARIANT* target = nullptr) {
    return frame->Navigate(CZyvBstr(url).Get(), nullptr, target, nullptr, nullptr);
}

// A value of the frame's property bag, described; "failed" when it cannot be read.
inline std::string ReadProperty(const Frame& frame, const wchar_t* name) {
    CZyvVariant value;
    return SUCCEEDED(Query<IPropertyBag>(frame)->Read(name, &value, nullptr)) ? Describe(&value) : "failed";
}

// A window as script passes it and as the notes show it.
inline int NumberOf(HWND window) {
    return HandleToLong(window);
}

inline std::string TextOf(HWND window) {
    return std::to_string(NumberOf(window));
}

} // namespace standin
