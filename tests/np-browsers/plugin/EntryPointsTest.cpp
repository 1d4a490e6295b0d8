#include "tests/support/plugin-fixture.h"

#include <array>

using namespace standin;

namespace {

template <typename Function>
Function Export(const char* name) {
    return ZyvGetProc<Function>(GetModuleHandleW(kPluginFile), name);
}

} // namespace

TEST_CASE_FIXTURE(LoadedPlugin,
                  "NP_GetEntryPoints fills the thirteen entries of a big enough table and no more") {
    const auto getEntryPoints = Export<NPGetEntryPointsProc>("NP_GetEntryPoints");
    CHECK(getEntryPoints(nullptr) == 3);

    // Words, so that the test does not share the plug-in's idea of the layout. The last lies beyond the
    // table.
    constexpr DWORD kUntouched = 0x5A5A5A5A;
    constexpr size_t kJavaClass = 12, kBeyond = 15;
    std::array<DWORD, 16> table;
    table.fill(kUntouched);

    table[0] = MAKELONG(59, 0x1234);
    const auto before = table;
    CHECK(getEntryPoints(reinterpret_cast<NPPluginFuncs*>(table.data())) == 3);
    CHECK(table == before);

    table[0] = MAKELONG(60, 0x1234);
    CHECK(getEntryPoints(reinterpret_cast<NPPluginFuncs*>(table.data())) == 0);
    CHECK(table[0] == MAKELONG(60, 0x1234));
    for (size_t i = 1; i < table.size(); ++i) {
        CAPTURE(i);
        CHECK(table[i] != 0);
        CHECK((table[i] == kUntouched) == (i == kJavaClass || i == kBeyond));
    }
}

TEST_CASE_FIXTURE(LoadedPlugin, "NP_Initialize checks the version before the size") {
    const auto initialize = [](std::uint16_t version, std::uint16_t size) {
        struct {
            NPNetscapeFuncs known;
            void* newer[16];
        } table{CRuntime::Functions(), {}};
        table.known.version = version;
        table.known.size = size;
        return Export<NPInitializeProc>("NP_Initialize")(&table.known);
    };
    CHECK(Export<NPInitializeProc>("NP_Initialize")(nullptr) == 3);
    CHECK(initialize(0x0100, 176) == 8);
    CHECK(initialize(0x001B, 176) == 3);
    CHECK(initialize(0x001B, 180) == 0);
    CHECK(initialize(0x00FF, 244) == 0);
}

TEST_CASE_FIXTURE(RunningPlugin,
                  "the entries refuse a missing instance, an instance without data and a missing window") {
    const NPPluginFuncs& npp = browser.Entries();
    NPWindow window{};
    void* value = &window;
    CHECK(npp.newp(nullptr, nullptr, 1, 0, nullptr, nullptr, nullptr) == 2);
    CHECK(npp.destroy(nullptr, nullptr) == 2);
    CHECK(npp.setwindow(nullptr, &window) == 2);
    CHECK(npp.newstream(nullptr, nullptr, nullptr, 0, nullptr) == 2);
    CHECK(npp.destroystream(nullptr, nullptr, 0) == 2);
    CHECK(npp.setvalue(nullptr, NPNVariable{}, nullptr) == 2);
    CHECK(npp.getvalue(nullptr, NPPVpluginNameString, &value) == 2);

    NPInstance withoutData{};
    CHECK(npp.destroy(&withoutData, nullptr) == 2);
    CHECK(npp.setwindow(&withoutData, &window) == 1);
    CHECK(npp.setwindow(&withoutData, nullptr) == 9);
    CHECK(npp.getvalue(&withoutData, NPPVpluginScriptableNPObject, &value) == 0);
    CHECK(value == nullptr);

    CHECK(npp.setwindow(instance.Handle(), nullptr) == 9);
    CHECK(Call("getHWnd") == TextOf(browser.Window()));
}

TEST_CASE_FIXTURE(RunningPlugin, "streams are swallowed, and events and printing are left to the browser") {
    const NPPluginFuncs& npp = browser.Entries();
    const NPP handle = instance.Handle();
    CHECK(npp.newstream(handle, nullptr, nullptr, 0, nullptr) == 0);
    CHECK(npp.writeready(handle, nullptr) == 268435455);
    CHECK(npp.write(handle, nullptr, 7, 1000, nullptr) == 1000);
    CHECK(npp.destroystream(handle, nullptr, 0) == 0);
    CHECK(npp.setvalue(handle, NPNVariable{}, nullptr) == 0);
    CHECK(npp.event(handle, nullptr) == 0);
    npp.asfile(handle, nullptr, nullptr);
    npp.print(handle, nullptr);
    npp.urlnotify(handle, nullptr, 0, nullptr);
}

TEST_CASE_FIXTURE(RunningPlugin, "NPP_GetValue gives the name, the description and one scriptable object") {
    const auto text = [&](int variable) {
        const char* value = "";
        const NPError error =
            browser.Entries().getvalue(instance.Handle(), static_cast<NPPVariable>(variable), &value);
        return error ? "error " + std::to_string(error) : value;
    };
    CHECK(text(1) == "Kavitane Plugin");
    CHECK(text(2) == "Kavitane Plugin for Google Chrome, Opera etc");
    CHECK(text(3) == "error 1");

    CHECK(plugin.Get()->referenceCount == 2);
    const CScriptObject again = instance.Scriptable();
    CHECK(again.Get() == plugin.Get());
    CHECK(plugin.Get()->referenceCount == 3);
}

TEST_CASE_FIXTURE(LoadedPlugin,
                  "each instance holds a probe, the product DLL and OLE for as long as it lives") {
    const auto isOleRunning = [] {
        ULONG_PTR token = 0;
        return SUCCEEDED(CoGetContextToken(&token));
    };
    CHECK_FALSE(GetModuleHandleW(kProductFile));
    CInstance first(browser), second(browser);
    CHECK(product.alive[Component::Probe] == 2);
    CHECK(first.Scriptable().Get() != second.Scriptable().Get());

    first.Destroy();
    CHECK(product.alive[Component::Probe] == 1);
    CHECK(isOleRunning());
    second.Destroy();
    CHECK_FALSE(GetModuleHandleW(kProductFile));
    CHECK_FALSE(isOleRunning());
}

TEST_CASE_FIXTURE(LoadedPlugin, "no instance starts while the product cannot make its probe") {
    product.createAnswers[Component::Probe] = E_OUTOFMEMORY;
    CHECK(CInstance(browser).StartError() == 1);
    CHECK_FALSE(GetModuleHandleW(kProductFile));

    product.createAnswers.clear();
    CHECK(CInstance(browser).StartError() == 0);
}

TEST_CASE_FIXTURE(LoadedPlugin, "an instance starts on a thread where OLE cannot") {
    REQUIRE(CoInitializeEx(nullptr, COINIT_MULTITHREADED) == S_OK);
    CHECK(CInstance(browser).StartError() == 0);
    // The plug-in must not have ended what it did not start.
    CHECK(CoInitializeEx(nullptr, COINIT_MULTITHREADED) == S_FALSE);
    CoUninitialize();
    CoUninitialize();
}
