#include "zyv-lib/windows/ZyvHolders.h"

#include "zyv-lib/portable/diag/zyv-assert.h"

namespace {

constexpr ZyvAssertSite kNullInterface{"zyv-base", 1061};

} // namespace

void ZyvReportNullInterface() {
    ZyvAssert(kNullInterface);
}
