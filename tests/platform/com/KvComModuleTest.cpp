#include "platform/com/KvComModule.h"

#include "tests/support/count-references.h"

#include <doctest/doctest.h>

constexpr GUID kStdOle{0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr KvTypeLibrary kRegistered{kStdOle, 2, 0}, kUnregistered{};

TEST_CASE("an interface's description is loaded once, and a failure is not remembered") {
    CKvComModule module;
    CZyvComPtr<ITypeInfo> first, second;
    CHECK(module.GetTypeInfo(kUnregistered, IID_IEnumVARIANT, 0, first) == TYPE_E_LIBNOTREGISTERED);
    CHECK(module.GetTypeInfo(kRegistered, IID_IStream, 0, first) == TYPE_E_ELEMENTNOTFOUND);
    REQUIRE(module.GetTypeInfo(kRegistered, IID_IEnumVARIANT, 0, first) == S_OK);
    CHECK(module.GetTypeInfo(kUnregistered, IID_IEnumVARIANT, 0, second) == S_OK);
    CHECK(first.Get() == second.Get());
}

TEST_CASE("a module without a manifest still loads libraries, and a failure keeps the loader's error") {
    CKvComModule module;
    module.Init(GetModuleHandleW(nullptr));
    CHECK(module.LoadLibraryIsolated(L"version.dll").IsValid());
    const CZyvModule missing = module.LoadLibraryIsolated(L"no-such-library.dll");
    const DWORD error = GetLastError();
    CHECK_FALSE(missing.IsValid());
    CHECK(error == ERROR_MOD_NOT_FOUND);
}

TEST_CASE("descriptions are released when the DLL is unloaded, but not when the process ends") {
    for (const bool bProcessEnds : {false, true}) {
        CKvComModule module;
        CZyvComPtr<ITypeInfo> info;
        REQUIRE(module.GetTypeInfo(kRegistered, IID_IEnumVARIANT, 0, info) == S_OK);
        const ULONG before = CountReferences(info.Get());
        module.Term(bProcessEnds);
        CHECK(CountReferences(info.Get()) == (bProcessEnds ? before : before - 1));
    }
}
