// The DLL as a browser finds it on disk.
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

// The DLL mapped into memory without running any of it.
struct MappedDll {
    template <typename T>
    const T* At(DWORD address) const {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(module.Get()) + address);
    }

    const IMAGE_NT_HEADERS32& Headers() const {
        return *At<IMAGE_NT_HEADERS32>(At<IMAGE_DOS_HEADER>(0)->e_lfanew);
    }

    template <typename T>
    const T* Directory(int index) const {
        return At<T>(Headers().OptionalHeader.DataDirectory[index].VirtualAddress);
    }

    const std::filesystem::path path = BesideProgram(kPluginFile);
    const CZyvModule module{LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)};
};

} // namespace

TEST_CASE_FIXTURE(MappedDll, "the DLL is PE32 and exports the three entry points and nothing else") {
    REQUIRE(module);
    CHECK(Headers().FileHeader.Machine == IMAGE_FILE_MACHINE_I386);
    CHECK(Headers().OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC);

    const auto& exports = *Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
    Lines names;
    for (DWORD i = 0; i < exports.NumberOfNames; ++i)
        names.push_back(At<char>(At<DWORD>(exports.AddressOfNames)[i]));
    CHECK(names == Lines{"NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown"});
    CHECK(exports.NumberOfFunctions == 3);
}

// Wine calls any handler. Windows ends the process instead when the module says that it has none, or has a
// list of safe handlers, which this toolchain would not put ours on.
TEST_CASE_FIXTURE(MappedDll, "the DLL's headers let Windows call its exception handlers") {
    REQUIRE(module);
    const IMAGE_OPTIONAL_HEADER32& header = Headers().OptionalHeader;
    CHECK((header.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NO_SEH) == 0);
    CHECK(header.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG].Size == 0);
}

TEST_CASE_FIXTURE(MappedDll, "the DLL imports only DLLs of the system folder") {
    REQUIRE(module);
    wchar_t systemFolder[MAX_PATH];
    REQUIRE(GetSystemDirectoryW(systemFolder, MAX_PATH));
    for (auto* import = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT); import->Name;
         ++import) {
        const std::string name = At<char>(import->Name);
        CHECK_MESSAGE(exists(std::filesystem::path(systemFolder) / name), name);
    }
}

TEST_CASE_FIXTURE(MappedDll, "resource 2 is a manifest that the system accepts") {
    REQUIRE(FindResourceW(module.Get(), MAKEINTRESOURCEW(2), RT_MANIFEST));
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(2);
    const HANDLE context = CreateActCtxW(&request);
    REQUIRE(context != INVALID_HANDLE_VALUE);
    ReleaseActCtx(context);
}

TEST_CASE("the version resource registers the plug-in in the block where browsers look") {
    const std::filesystem::path path = BesideProgram(kPluginFile);
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    REQUIRE(GetFileVersionInfoW(path.c_str(), 0, block.size(), block.data()));
    const auto find = [&](const std::wstring& name) {
        void* value = nullptr;
        UINT size = 0;
        REQUIRE_MESSAGE(VerQueryValueW(block.data(), name.c_str(), &value, &size), ToUtf8(name));
        return value;
    };

    const std::pair<std::wstring, std::string> kTexts[] = {
        {L"MIMEType", "application/kv-np-plugin"},
        {L"FileExtents", "qxv"},
        {L"FileOpenName", "kv-np-plugin"},
        {L"ProductName", "Kavitane Plugin for Google Chrome/Opera/etc."},
        {L"FileVersion", "7-7-8-8"},
        {L"ProductVersion", "7-7-8-8"},
        {L"OriginalFilename", "kv-np-plugin.dll"},
    };
    for (const auto& [name, text] : kTexts)
        CHECK(ToUtf8(static_cast<wchar_t*>(find(L"\\StringFileInfo\\040904e4\\" + name))) == text);

    CHECK(*static_cast<DWORD*>(find(L"\\VarFileInfo\\Translation")) == 0x04E40409);
    const auto& fixed = *static_cast<VS_FIXEDFILEINFO*>(find(L"\\"));
    CHECK(fixed.dwFileVersionMS == 0x00070007);
    CHECK(fixed.dwFileVersionLS == 0x00080008);
}
