// The scriptable object's members and their argument rules.
#include "stand-ins/common/text.h"
#include "tests/support/import-spy.h"
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

// The plug-in's own slot for a function that it imports from kernel32, for a CImportSpy.
template <typename Function>
Function& PluginImport(const char* name) {
    auto* base = reinterpret_cast<char*>(GetModuleHandleW(kPluginFile));
    REQUIRE(base);
    const auto& headers = *reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const DWORD imports = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports); library->Name;
         ++library) {
        if (_stricmp(base + library->Name, "kernel32.dll") != 0)
            continue;
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + library->FirstThunk);
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + library->OriginalFirstThunk);
        for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
            const auto& entry =
                *reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
            if (!IMAGE_SNAP_BY_ORDINAL32(names[i].u1.Ordinal) && std::string_view(entry.Name) == name)
                return *reinterpret_cast<Function*>(&slots[i].u1.Function);
        }
    }
    FAIL("the plug-in does not import ", name);
    throw std::logic_error("unreachable");
}

constexpr DWORD kLoadFailure = ERROR_MOD_NOT_FOUND;

HMODULE WINAPI FailToLoad(const wchar_t*) {
    SetLastError(kLoadFailure);
    return nullptr;
}

} // namespace

TEST_CASE_FIXTURE(RunningPlugin, "the object lists its 23 methods and its property") {
    CHECK(Enumerate(plugin) == kScriptMembers);
    for (const std::string& name : kScriptMembers) {
        CAPTURE(name);
        CHECK(HasMethod(plugin, name) == (name != "test_prop1"));
        CHECK(HasProperty(plugin, name) == (name == "test_prop1"));
    }

    const NPClass& objectClass = *plugin.Get()->objectClass;
    std::uint32_t count = 0;
    CHECK(objectClass.structVersion == 3);
    CHECK(objectClass.enumerate(plugin.Get(), nullptr, &count));
    CHECK(count == 24);
}

TEST_CASE_FIXTURE(RunningPlugin, "a member that does not exist raises an exception with its name") {
    CHECK_FALSE(HasMethod(plugin, "initialize"));
    CHECK(Call("initialize") == "failed: Unknown method initialize");
    CHECK(Call("%s%n") == "failed: Unknown method %s%n");
    CHECK(Describe(InvokeDefault(plugin)) == "failed: Unknown method ");
    CHECK(Describe(GetProperty(plugin, "getProp")) == "failed: Unknown property getProp");
    CHECK(Describe(SetProperty(plugin, "other", 1)) == "failed: Unknown property other");
}

TEST_CASE_FIXTURE(RunningPlugin, "test_prop1 is always 55") {
    CHECK(Describe(SetProperty(plugin, "test_prop1", "other")) == kDone);
    CHECK(Describe(RemoveProperty(plugin, "test_prop1")) == "failed: Unknown property test_prop1");
    CHECK(Describe(GetProperty(plugin, "test_prop1")) == "55");

    const NPIdentifier name = CRuntime::Functions().getstringidentifier("test_prop1");
    CHECK_FALSE(plugin.Get()->objectClass->getProperty(plugin.Get(), name, nullptr));
    CHECK_FALSE(plugin.Get()->objectClass->setProperty(plugin.Get(), name, nullptr));
    CHECK(browser.Runtime().ExchangeExceptions({}) ==
          Lines{"wrong args - result ptr is NULL", "wrong args - value ptr is NULL"});
}

TEST_CASE_FIXTURE(RunningPlugin, "each method needs its count of arguments and ignores further ones") {
    const std::pair<std::string, size_t> kMinimums[] = {
        {"Initialize", 2},      {"addBrowser", 2},  {"removeBrowser", 1},     {"addFrame", 6},
        {"removeFrame", 3},     {"updateFrame", 4}, {"onWindowRemoved", 1},   {"setToolbarVisible", 1},
        {"setPopupToolbar", 1}, {"getProp", 1},     {"setCurrentBrowser", 1}, {"focusSearchBox", 1},
        {"ensureUptodate", 1},  {"getUIItems", 1},  {"setUIItemsInfo", 2},    {"onUIEvent", 1},
    };
    for (const auto& [method, minimum] : kMinimums) {
        INFO(std::string(method));
        CHECK(Call(method, ScriptValues(minimum - 1)) ==
              "failed: Need " + std::to_string(minimum) + " arg(s)");
        const std::string withEnough = Call(method, ScriptValues(minimum));
        CHECK(withEnough.find("Need") == std::string::npos);
        CHECK(Call(method, ScriptValues(minimum + 9)) == withEnough);
    }
}

TEST_CASE_FIXTURE(RunningPlugin, "two methods take fewer arguments but not more") {
    CHECK(Call("onMessage", {1, 1, "name", 1, 2, 3, 4}) == kDone);
    CHECK(Call("onMessage", {1, 1, "name", 1, 2, 3, 4, 5}) == "failed: Too many args 8, must be 7 or less");
    CHECK(Call("updateToolbarPosition") == kDone);
    CHECK(Call("updateToolbarPosition", ScriptValues(4)) == kDone);
    CHECK(Call("updateToolbarPosition", ScriptValues(5)) == "failed: Too many args 5, must be 4 or less");
}

TEST_CASE_FIXTURE(OpenTab, "an argument of the wrong type is named, and nothing changes") {
    const CScriptObject page = Page("other");
    CHECK(Call("Initialize", {"host", "opera"}) == "failed: arg 1 must be an Object");
    CHECK(Call("Initialize", {nullptr, 7}) == "failed: arg 2 must be an string");
    CHECK(Call("addBrowser", {"tab", nullptr}) == "failed: arg 2 must be an Object");
    CHECK(Call("addFrame", {"tab", "top", true, nullptr, "complete", page}) ==
          "failed: arg 4 must be an string");
    CHECK(Call("addFrame", {"tab", "top", true, "new", "complete", nullptr}) ==
          "failed: arg 6 must be an Object");
    CHECK(Call("updateFrame", {"tab", "top", 7, "complete"}) == "failed: arg 3 must be an string");
    CHECK(Call("onMessage", {"tab", "top"}) == "failed: arg 3 must be an string");
    CHECK(Call("ensureUptodate", {"value"}) == "failed: arg 1 must be an Object: bad parameter");

    CHECK(TakeNotes() == Lines{});
    CHECK(UrlOf(top) == "top-url");
    CHECK(ReadProperty(top, L"browser-type") == R"("chrome")");
}

TEST_CASE_FIXTURE(OpenTab, "Initialize replaces what it is given and keeps what is empty") {
    const CScriptObject host = Page("host");
    CHECK(Call("Initialize", {host, "opera"}) == kDone);
    for (const ScriptValue& empty : ScriptValues{Undefined{}, nullptr, false, 0, 0.0})
        CHECK(Call("Initialize", {empty, empty}) == kDone);
    CHECK(ReadProperty(top, L"browser-type") == R"("opera")");
    CHECK(host.Get()->referenceCount == 2);

    CHECK(Call("Initialize", {Page("next"), ""}) == kDone);
    CHECK(ReadProperty(top, L"browser-type") == R"("")");
    CHECK(host.Get()->referenceCount == 1);
}

// Under Wine the load cannot fail by itself: the instance holds the same DLL loaded already.
TEST_CASE_FIXTURE(
    OpenTab, "Initialize gives the system's reason when the product DLL does not load, and keeps the rest") {
    std::string outcome;
    {
        const CImportSpy spy(PluginImport<decltype(&LoadLibraryW)>("LoadLibraryW"), FailToLoad);
        outcome = Call("Initialize", {Page("next"), "opera"});
    }
    wchar_t reason[1024] = {};
    REQUIRE(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                               FORMAT_MESSAGE_MAX_WIDTH_MASK,
                           nullptr, kLoadFailure, 0, reason, std::size(reason), nullptr));
    CHECK(outcome == "failed: Can not load Kavitane.DLL: " + ToUtf8(reason) + "(error 126)");
    CHECK(ReadProperty(top, L"browser-type") == R"("chrome")");
}

TEST_CASE_FIXTURE(OpenTab, "ids that are not registered are no error") {
    CHECK(Call("removeBrowser", {"other"}) == kDone);
    CHECK(Call("addFrame", {"other", "top", true, "url", "complete", Page("other")}) == kDone);
    CHECK(Call("updateToolbarPosition", {"other", false}) == kDone);
    for (const auto& [browserId, frameId] : {std::pair{"other", "top"}, {"tab", "other"}}) {
        CHECK(Call("updateFrame", {browserId, frameId, "url", "complete"}) == kDone);
        CHECK(Call("removeFrame", {browserId, frameId, true}) == kDone);
        CHECK(Call("onMessage", {browserId, frameId, "Hello"}) == kDone);
        CHECK(Call("onMessage", {browserId, frameId, "GetHWnd", 1234}) == kDone);
    }
    CHECK(TakeNotes() == Lines{});
}

TEST_CASE_FIXTURE(OpenTab, "a constructed object shares nothing with the first") {
    const Outcome made = Construct(plugin);
    REQUIRE(Describe(made) == "object");
    const CScriptObject second = std::get<CScriptObject>(made.value);
    CHECK(second.Get() != plugin.Get());
    CHECK(Describe(Invoke(second, "removeBrowser", {"tab"})) == kDone);
    CHECK(Describe(Invoke(second, "Uninitialize")) == kDone);
    CHECK(TakeNotes() == Lines{});
}

TEST_CASE_FIXTURE(OpenTab, "a page message reaches the add-on with its frame and four typed values") {
    AddInnerFrame("inner");
    CHECK(Call("onMessage", {"tab", "inner", "Grüße", "€ \U0001F511", -7, 3.0, true}) == kDone);
    CHECK(Call("onMessage", {"tab", "top", "Hello", nullptr, false}) == kDone);
    CHECK(TakeNotes() == Lines{"message Grüße from \"inner-url\" (\"€ \U0001F511\", -7, 3.0, true)",
                               R"(message Hello from "top-url" (empty, false, empty, empty))"});
}

TEST_CASE_FIXTURE(OpenTab, "an object as a message value is a bad parameter, and nothing is relayed") {
    REQUIRE(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(2)}) == kDone);
    TakeNotes();
    for (size_t position = 3; position < 7; ++position) {
        ScriptValues args = {"tab", "top", "AutoFill", FieldsJson(1), 0, 0, 0};
        args[position] = Page("value");
        CHECK(Call("onMessage", args) == "failed: bad parameter");
    }
    CHECK(TakeNotes() == Lines{});
    CHECK(ReadFields(ElementsOf(top)).size() == 2);
}
