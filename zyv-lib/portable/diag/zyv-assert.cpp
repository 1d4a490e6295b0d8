#include "zyv-lib/portable/diag/zyv-assert.h"

#include "zyv-lib/portable/diag/zyv-trace.h"

namespace {

constinit ZyvAssertHook g_pfnAssertHook = nullptr;

} // namespace

void ZyvSetAssertHook(ZyvAssertHook hook) {
    g_pfnAssertHook = hook;
}

int ZyvAssert(const char* file, int line, int code, const wchar_t* message, int bFatal) {
    if (g_pfnAssertHook) {
        if (const int result = g_pfnAssertHook(file, line, code, message, bFatal))
            return result;
    }
    ZyvTrace(L"!!!ASSERT: %S (%d): error=%d, %s(%d)\n\n", file, line, code, message ? message : L"", bFatal);
    return 0;
}

int ZyvAssert(const ZyvAssertSite& site, int code, const wchar_t* message, bool bFatal) {
    return ZyvAssert(site.file, site.line, code, message, bFatal);
}

void AtlThrow(long hr, const char* file, int line) {
    ZyvAssert(file, line, hr, L"AtlThrow", false);
}

void AtlThrow(long hr, const ZyvAssertSite& site) {
    AtlThrow(hr, site.file, site.line);
}
