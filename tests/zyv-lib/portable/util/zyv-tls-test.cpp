#include "zyv-lib/portable/util/zyv-tls.h"

#include "tests/support/assert-recorder.h"
#include "stand-ins/common/thread.h"

#include <doctest/doctest.h>

TEST_CASE("each thread has slots of its own, null at first") {
    CAssertRecorder asserts;
    int mine = 0, theirs = 0;
    SetLastError(ERROR_ACCESS_DENIED);
    g_zyvTlsSlots.SetSlot(20, &mine);

    void* before = &theirs;
    void* after = nullptr;
    standin::CThread([&] {
        before = g_zyvTlsSlots.GetSlot(20);
        g_zyvTlsSlots.SetSlot(20, &theirs);
        after = g_zyvTlsSlots.GetSlot(20);
    });
    CHECK(before == nullptr);
    CHECK(after == &theirs);
    CHECK(g_zyvTlsSlots.GetSlot(20) == &mine);
    CHECK(static_cast<void**>(TlsGetValue(g_nZyvTlsIndex))[20] == &mine);

    g_zyvTlsSlots.FreeThreadBlock();
    CHECK(g_zyvTlsSlots.GetSlot(20) == nullptr);
    CHECK(asserts.Take() == "");
}
