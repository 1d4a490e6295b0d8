#include "zyv-lib/windows/ZyvComHolders.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

using namespace std::literals;

namespace {

std::vector<int> g_released;

void RecordRelease(int value) {
    g_released.push_back(value);
}

struct CCounted final : IUnknown {
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown ? this : nullptr;
        return *object ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    int references = 0;
};

} // namespace

TEST_CASE("a holder releases each value once, and never its empty value") {
    using Holder = CZyvHolder<int, RecordRelease, -1>;
    {
        Holder first(0);
        Holder second(std::move(first));
        second = Holder(1);
        *second.Receive() = 2;
        CHECK(second.Detach() == 2);
        second.Reset(3);
    }
    CHECK(g_released == std::vector{0, 1, 3});
}

TEST_CASE("closing a handle succeeds only for a real one, and always empties the holder") {
    CZyvHandle invalid(INVALID_HANDLE_VALUE);
    CHECK_FALSE(invalid.Close());
    CHECK(invalid.Get() == nullptr);

    CZyvHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE raw = event.Get();
    CHECK(event.Close());
    CHECK_FALSE(SetEvent(raw));
    CHECK_FALSE(event.Close());
}

TEST_CASE("a module finds its exports until it is freed") {
    CZyvModule module(LoadLibraryW(L"kernel32.dll"));
    using GetId = decltype(&GetCurrentProcessId);
    CHECK(module.GetProc<GetId>("GetCurrentProcessId")() == GetCurrentProcessId());
    CHECK(module.Free());
    CHECK_FALSE(module.Free());
    CHECK((module.GetProc<GetId>("GetCurrentProcessId") == nullptr));
}

TEST_CASE("a GDI object that cannot be deleted stays in its holder") {
    CZyvGdiObject<HBRUSH> brush(CreateSolidBrush(0));
    const HBRUSH deleted = brush.Get();
    CHECK(brush.Delete());
    CHECK_FALSE(brush.IsValid());

    brush.Reset(deleted);
    CHECK_FALSE(brush.Delete());
    CHECK(brush.Detach() == deleted);
}

TEST_CASE("interface pointers and variants give back every reference they take") {
    CCounted object;
    {
        CZyvComPtr<IUnknown> first(&object);
        CZyvComPtr<IUnknown> second = first;
        second = first;
        first = first.Get();
        CHECK(object.references == 2);

        CHECK(first.Query<IUnknown>(IID_IUnknown).Get() == &object);
        CHECK_FALSE(first.Query<IDispatch>(IID_IDispatch));
        CHECK(first.CopyTo(second.Receive()) == S_OK);
        CHECK(object.references == 2);

        CZyvVariant variant(first.Get());
        CZyvVariant copy = variant;
        CHECK(object.references == 4);
        const CZyvVariant moved = std::move(variant);
        copy = CZyvVariant(7);
        CHECK(object.references == 3);
    }
    CHECK(object.references == 0);
}

TEST_CASE("a call through an empty interface pointer is a fatal assertion") {
    CAssertRecorder asserts(true);
    CHECK_THROWS_AS(CZyvComPtr<IUnknown>().operator->(), CZyvAssertException*);
    CHECK(asserts.Take() == "zyv-base:1061 fatal");
}

TEST_CASE("Automation texts keep embedded zeros, and a literal is no boolean") {
    CHECK((CZyvBstr(L"a\0b"sv).View() == L"a\0b"sv));
    CHECK(CZyvBstr().View().empty());
    const CZyvVariant text(L"abc");
    REQUIRE(text.vt == VT_BSTR);
    CHECK(SysStringLen(text.bstrVal) == 3);
    CHECK(CZyvVariant(true).boolVal == VARIANT_TRUE);
}
