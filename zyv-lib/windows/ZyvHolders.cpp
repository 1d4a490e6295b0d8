#include "zyv-lib/windows/ZyvHolders.h"

#include "zyv-lib/portable/diag/zyv-assert.h"

void ZyvReportNullInterface() {
    ZyvAssert({"ZyvHolders", __LINE__});
}
