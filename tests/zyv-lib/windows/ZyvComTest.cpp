#include "zyv-lib/windows/ZyvCom.h"

#include "tests/support/assert-recorder.h"
#include "tests/zyv-lib/windows/fixtures/SampleServer.h"

#include <doctest/doctest.h>

#include <objbase.h>

namespace {

constexpr wchar_t kServer[] = L"sample-server.dll";
constexpr CLSID kWorking = SampleClassId(SampleClass::Working);

// Empty when the DLL was not unloaded since the last call.
std::wstring TakeReferencesAtUnload() {
    wchar_t count[16] = {};
    GetEnvironmentVariableW(kReferencesAtUnload, count, std::size(count));
    SetEnvironmentVariableW(kReferencesAtUnload, nullptr);
    return count;
}

} // namespace

TEST_CASE("an object comes from an unregistered DLL, which stays loaded") {
    CZyvModule module;
    CZyvComPtr<IPersist> first;
    CZyvComPtr<IPersist> second;
    REQUIRE(ZyvCreateObjectFromDll(kServer, kWorking, IID_IPersist, first.ReceiveVoid(), module) == S_OK);
    REQUIRE(ZyvCreateObjectFromDll(nullptr, kWorking, IID_IPersist, second.ReceiveVoid(), module) == S_OK);

    CLSID classId{};
    CHECK(second->GetClassID(&classId) == S_OK);
    CHECK(classId == kWorking);

    first.Reset();
    second.Reset();
    module.Free();
    CHECK(TakeReferencesAtUnload() == L"0");
}

TEST_CASE("a failed creation releases the factory and then unloads the DLL, whoever loaded it") {
    const struct {
        SampleClass sample;
        const IID& iid;
        HRESULT expected;
    } cases[] = {
        {SampleClass::Unknown, IID_IPersist, CLASS_E_CLASSNOTAVAILABLE},
        {SampleClass::NoFactory, IID_IPersist, E_FAIL},
        {SampleClass::NoObject, IID_IPersist, E_FAIL},
        {SampleClass::Working, IID_IStream, E_NOINTERFACE},
    };
    for (const auto& [sample, iid, expected] : cases) {
        for (const bool preloaded : {false, true}) {
            CZyvModule module(preloaded ? LoadLibraryW(kServer) : nullptr);
            void* object = &module;
            CHECK(ZyvCreateObjectFromDll(kServer, SampleClassId(sample), iid, &object, module) == expected);
            CHECK(object == nullptr);
            CHECK_FALSE(module.IsValid());
            CHECK(TakeReferencesAtUnload() == L"0");
        }
    }
}

TEST_CASE("a DLL that is missing or no COM server creates nothing") {
    CZyvModule module;
    void* object = nullptr;
    CHECK(ZyvCreateObjectFromDll(L"C:\\no-such.dll", kWorking, IID_IUnknown, &object, module) ==
          HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    CHECK(ZyvCreateObjectFromDll(L"version.dll", kWorking, IID_IUnknown, &object, module) == E_FAIL);
    CHECK_FALSE(module.IsValid());
}

TEST_CASE("OLE is ended exactly as often as it was started") {
    {
        CAssertRecorder asserts;
        const CZyvOleInit outer;
        CZyvOleInit inner;
        CHECK((outer.IsInitialized() && inner.IsInitialized()));

        CZyvString error;
        CHECK(inner.Init(error));
        REQUIRE(asserts.All().size() == 1);
        CHECK_FALSE(asserts.All()[0].bFatal);
    }
    // The thread can change its apartment model only once it has left the old one.
    REQUIRE(CoInitializeEx(nullptr, COINIT_MULTITHREADED) == S_OK);
    {
        CZyvOleInit refused;
        CZyvString error;
        CHECK_FALSE(refused.Init(error));
        CHECK(error.View().starts_with(L"Cannot init OLE: "));
        CHECK(error.View().ends_with(L"(error 0x80010106)"));
    }
    CHECK(CoInitializeEx(nullptr, COINIT_MULTITHREADED) == S_FALSE);
    CoUninitialize();
    CoUninitialize();
}
