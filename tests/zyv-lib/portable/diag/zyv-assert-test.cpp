#include "zyv-lib/portable/diag/zyv-assert.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

namespace {

constexpr ZyvAssertSite kSite{"some-file", 12};

} // namespace

TEST_CASE("an assertion ends with the hook's result, and without a hook even a fatal one returns") {
    ZyvSetAssertHook([](const char*, int, int code, const wchar_t*, int) { return code; });
    CHECK(ZyvAssert(kSite, 7) == 7);
    CHECK(ZyvAssert(kSite, 0) == 0);
    ZyvSetAssertHook(nullptr);
    CHECK(ZyvAssert(kSite, 7) == 0);
}

TEST_CASE("AtlThrow reports a non-fatal assertion and returns, while a fatal one may throw") {
    CAssertRecorder asserts(true);
    AtlThrow(kZyvFail, kSite);
    CHECK(asserts.All().at(0).code == kZyvFail);
    CHECK(asserts.All().at(0).message == L"AtlThrow");
    CHECK(ZyvVerify(true, kSite));
    CHECK_THROWS(ZyvVerify(false, kSite));
    CHECK(asserts.Take() == "some-file:12, some-file:12 fatal");
}
