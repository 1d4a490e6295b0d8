#pragma once

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "stand-ins/browser/runtime.h"
#include "stand-ins/browser/script-value.h"
#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

// Puts the stand-in browser's functions under the library, with one instance. A leak, a broken rule or an
// assertion that the test did not take fails the test.
struct StrictBrowser {
    StrictBrowser() { NPSetBrowserFuncs(standin::CRuntime::Functions()); }

    ~StrictBrowser() {
        runtime.CloseInstance(instance);
        runtime.ReportLeaks();
        for (const std::string& fault : runtime.TakeFaults())
            FAIL_CHECK(fault);
        CHECK(asserts.Take() == "");
    }

    standin::CRuntime runtime;
    const NPP instance = runtime.OpenInstance();
    CAssertRecorder asserts;
};
