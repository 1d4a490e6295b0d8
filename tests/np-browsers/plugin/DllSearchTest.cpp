// Copies of both DLLs are laid out in a temporary folder, with a private registry.
#include "tests/support/plugin-fixture.h"
#include "tests/support/private-registry.h"
#include "tests/support/temp-folder.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kTypeLibraryKey[] = L"TypeLib\\{7D14E6B9-2A58-4F37-8C0D-3B6A9E21F5C7}\\1.0\\0\\win32";

struct Installation {
    Installation() {
        classes.SetString(kTypeLibraryKey, L"", folder.PathOf(L"typelib\\Kavitane.dll"));
        user.SetString(L"Software\\Zyvan Systems", L"KavitaneFolder", folder.PathOf(L"folder") + L"\\");
        user.SetString(L"Software\\Zyvan Systems\\Kavitane", L"HDDProgFilesPath", folder.PathOf(L"programs"));
    }

    fs::path Install(const wchar_t* file, const std::wstring& place) const {
        return folder.Write(place + L"\\" + file, ReadWholeFile(BesideProgram(file)));
    }

    void Uninstall(const std::wstring& place) const {
        REQUIRE(fs::remove(folder.PathOf(place + L"\\Kavitane.dll")));
    }

    // The folder of the product DLL that a new instance loads.
    static std::string PlaceFound(LoadedPlugin& loaded) {
        const CInstance instance(loaded.browser);
        if (instance.StartError() != NPERR_NO_ERROR)
            return "error " + std::to_string(instance.StartError());
        return PathOfModule(GetModuleHandleW(kProductFile))
            .lexically_normal()
            .parent_path()
            .filename()
            .string();
    }

    std::string PlaceFoundAfterLoad() const {
        LoadedPlugin loaded(pluginFile);
        return PlaceFound(loaded);
    }

    const CTempFolder folder;
    const CPrivateRegistry classes{HKEY_CLASSES_ROOT}, user{HKEY_CURRENT_USER};
    const fs::path pluginFile = Install(kPluginFile, L"grandparent\\parent\\own");
};

} // namespace

TEST_CASE_FIXTURE(Installation, "the product DLL is looked for in a fixed order") {
    const fs::path kPlaces[] = {
        L"grandparent", L"grandparent\\parent\\own", L"grandparent\\parent", L"typelib", L"folder",
        L"programs"};
    for (const fs::path& place : kPlaces)
        Install(kProductFile, place);
    for (const fs::path& place : kPlaces) {
        CHECK(PlaceFoundAfterLoad() == place.filename().string());
        Uninstall(place);
    }
    // The copy beside this program, where LoadLibrary would look by itself, does not count.
    CHECK(PlaceFoundAfterLoad() == "error 1");
}

TEST_CASE_FIXTURE(Installation, "a folder with the DLL's name is passed over") {
    fs::create_directories(folder.PathOf(L"typelib\\Kavitane.dll"));
    Install(kProductFile, L"programs");
    CHECK(PlaceFoundAfterLoad() == "programs");
}

TEST_CASE_FIXTURE(Installation, "the path is kept once a DLL has passed the probe, and not before") {
    LoadedPlugin loaded(pluginFile);
    folder.Write(L"grandparent\\Kavitane.dll", "not a DLL");
    Install(kProductFile, L"programs");
    CHECK(PlaceFound(loaded) == "error 1");

    Uninstall(L"grandparent");
    CHECK(PlaceFound(loaded) == "programs");

    Install(kProductFile, L"grandparent");
    CHECK(PlaceFound(loaded) == "programs");
    Uninstall(L"programs");
    CHECK(PlaceFound(loaded) == "error 1");
}

// A path in this form is taken as it is written, so that a doubled backslash shows.
TEST_CASE_FIXTURE(Installation,
                  "a folder from the registry gets one backslash before the DLL's name, whatever its end") {
    const std::wstring kLiteral = L"\\\\?\\";
    user.SetString(L"Software\\Zyvan Systems", L"KavitaneFolder",
                   kLiteral + folder.PathOf(L"folder") + L"\\");
    user.SetString(L"Software\\Zyvan Systems\\Kavitane", L"HDDProgFilesPath",
                   kLiteral + folder.PathOf(L"programs"));
    Install(kProductFile, L"folder");
    Install(kProductFile, L"programs");
    CHECK(PlaceFoundAfterLoad() == "folder");
    Uninstall(L"folder");
    CHECK(PlaceFoundAfterLoad() == "programs");
}
