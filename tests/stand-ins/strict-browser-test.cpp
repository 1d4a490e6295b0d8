// The plug-in's tests count on the stand-ins to notice misuse. Here the test itself misbehaves.
#include "platform/product/KvProduct.h"
#include "stand-ins/browser/heap-usage.h"
#include "stand-ins/common/thread.h"
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

struct Misuse {
    CRuntime runtime;
    const NPNetscapeFuncs& npn = CRuntime::Functions();
};

} // namespace

TEST_CASE_FIXTURE(Misuse, "leaks and second releases are faults") {
    void* block = npn.memalloc(8);
    NPObject* object = npn.retainobject(MakePageObject().Get());
    runtime.ReportLeaks();
    CHECK(runtime.TakeFaults() == Lines{"1 page object(s) leaked", "1 block(s) of browser memory leaked"});

    for (int i = 0; i < 2; ++i) {
        npn.memfree(block);
        npn.releaseobject(object);
    }
    runtime.ReportLeaks();
    CHECK(runtime.TakeFaults() == Lines{"NPN_MemFree of a block that is not alive",
                                        "NPN_ReleaseObject of an object that is not alive"});
}

TEST_CASE_FIXTURE(Misuse, "another thread may only queue, and a destroyed instance may do nothing") {
    const CScriptObject page = MakePageObject();
    const NPP instance = runtime.OpenInstance();
    const NPAsyncCallback nothing = [](void*) {};
    NPIdentifier name = nullptr;
    RunOnOtherThread([&] {
        npn.pluginthreadasynccall(instance, nothing, nullptr);
        npn.retainobject(page.Get());
        name = npn.getstringidentifier("f");
    });
    CHECK(runtime.TakeFaults() ==
          Lines{"NPN_RetainObject from another thread", "NPN_GetStringIdentifier from another thread"});

    runtime.CloseInstance(instance);
    NPVariant result{};
    npn.invoke(instance, page.Get(), name, nullptr, 0, &result);
    npn.pluginthreadasynccall(instance, nothing, nullptr);
    CHECK(runtime.RunQueuedCalls() == 0);
    CHECK(runtime.TakeFaults() == Lines{"NPN_Invoke on an instance that is not alive",
                                        "NPN_PluginThreadAsyncCall on an instance that is not alive"});
}

TEST_CASE_FIXTURE(Misuse, "freeing the product DLL under one of its objects is a fault") {
    CZyvModule product(LoadLibraryW(BesideProgram(kProductFile).c_str()));
    void* factory = nullptr;
    REQUIRE(product.GetProc<LPFNGETCLASSOBJECT>("DllGetClassObject")(CLSID_KvBho, IID_IClassFactory,
                                                                     &factory) == S_OK);
    product.Free();
    CHECK(runtime.TakeFaults() == Lines{"Kavitane.dll was freed while objects of it were alive"});
}

TEST_CASE("the heap count sees small blocks") {
    const size_t before = HeapBytesInUse();
    const Lines blocks(100, std::string(40, 'x'));
    CHECK(HeapBytesInUse() >= before + 100 * 40);
}
