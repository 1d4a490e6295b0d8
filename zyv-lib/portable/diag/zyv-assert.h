// Reporting broken invariants. What a report leads to is decided by one process-wide hook.
#pragma once

// Where an assertion stands. File and line are its identity in crash reports, so they never change.
struct ZyvAssertSite {
    const char* file;
    int line;
};

// The HRESULTs that the library reports, for code that does without the Windows headers.
inline constexpr long kZyvFail = static_cast<long>(0x80004005);        // E_FAIL
inline constexpr long kZyvOutOfMemory = static_cast<long>(0x8007000E); // E_OUTOFMEMORY
inline constexpr long kZyvInvalidArg = static_cast<long>(0x80070057);  // E_INVALIDARG

// After reporting a fatal assertion, the product's hook throws a pointer to a static object of this class.
class CZyvAssertException {};

// A non-zero result ends the assertion with that result; zero lets the default trace line follow.
using ZyvAssertHook = int (*)(const char* file, int line, int code, const wchar_t* message, int bFatal);

// Replaces the hook; null removes it. Call it before other threads run.
void ZyvSetAssertHook(ZyvAssertHook hook);

// The code is a Win32 error, an HRESULT or 0; the message may be null.
// The hook may throw. Without one even a fatal assertion returns, so the caller must go on safely.
int ZyvAssert(const char* file, int line, int code, const wchar_t* message, int bFatal);
int ZyvAssert(const ZyvAssertSite& site, int code = 0, const wchar_t* message = nullptr, bool bFatal = true);

// Raises a fatal assertion unless the condition holds, and returns the condition.
inline bool ZyvVerify(bool bCondition, const ZyvAssertSite& site) {
    if (!bCondition) [[unlikely]]
        ZyvAssert(site);
    return bCondition;
}

// Raises a non-fatal assertion. Always false, so that an operation that fails can end with it.
inline bool ZyvReport(const ZyvAssertSite& site, int code = 0, const wchar_t* message = nullptr) {
    ZyvAssert(site, code, message, false);
    return false;
}

// Reports a failed HRESULT as a non-fatal assertion. Despite its name, it returns.
void AtlThrow(long hr, const char* file, int line);
void AtlThrow(long hr, const ZyvAssertSite& site);
