#include "np-browsers/npapi-lib/npapi-call-queue.h"

#include "np-browsers/npapi-lib/npapi-shared-object.h"
#include "tests/np-browsers/npapi-lib/strict-browser.h"
#include "stand-ins/common/thread.h"

namespace {

struct RecordingPage : StrictBrowser {
    // The result holds the only reference to the page's object.
    CNPObjectRef MakePage() {
        const auto record = [this](const std::string& name, const standin::ScriptValues& args) {
            calls += standin::DescribeCall(name, args) + ";";
            return standin::ScriptValue(std::string("a result to be released"));
        };
        return {instance, standin::MakePageObject({.invoke = record}).Get()};
    }

    std::string calls;
};

} // namespace

TEST_CASE_FIXTURE(RecordingPage, "a queued call runs once, with its own target and arguments") {
    char text[] = "abc";
    MakePage().InvokeAsync(NPN_GetStringIdentifier("one"), CNPVariant(7));
    MakePage().InvokeAsync(NPN_GetStringIdentifier("two"), CNPVariant::BorrowString(text), CNPVariant(true));
    text[0] = 'x';
    CHECK(calls == "");
    CHECK(runtime.RunQueuedCalls() == 2);
    CHECK(calls == R"(one(7);two("abc", true);)");
}

TEST_CASE_FIXTURE(RecordingPage, "a queued call whose text the browser has no memory for is never made") {
    const NPIdentifier name = NPN_GetStringIdentifier("f");
    const NPVariant first = CNPVariant::BorrowString("abc"), second = CNPVariant::BorrowString("def");
    for (size_t failing = 1; failing <= 2; ++failing) {
        CAPTURE(failing);
        runtime.FailAllocation(failing);
        MakePage().InvokeAsync(name, first, second);
        runtime.FailAllocation(0);
        CHECK(runtime.RunQueuedCalls() == 1);
        CHECK(calls == "");
        CHECK(asserts.Take() == "npapi-utils:14");
    }
    MakePage().InvokeAsync(name, first, second);
    runtime.RunQueuedCalls();
    CHECK(calls == R"(f("abc", "def");)");
}

TEST_CASE_FIXTURE(RecordingPage,
                  "a dropped call frees what it holds, and is not run even if the browser asks") {
    const NPP other = runtime.OpenInstance();
    MakePage().InvokeAsync(NPN_GetStringIdentifier("dropped"), CNPVariant("text"));
    NPQueueCall(other, [this] { calls += "other instance;"; });
    NPDropQueuedCalls(instance);
    CHECK(runtime.RunQueuedCalls() == 2);
    CHECK(calls == "other instance;");
    runtime.CloseInstance(other);
}

TEST_CASE_FIXTURE(RecordingPage,
                  "another thread queues calls while the plug-in thread replaces their target") {
    constexpr size_t kCalls = 2000;
    CNPSharedObjectRef shared;
    shared.Set(MakePage());
    bool bGotObject = true;
    {
        const standin::CThread caller([&] {
            bGotObject = bool(shared.GetOnPluginThread());
            for (size_t i = 0; i < kCalls; ++i)
                shared.InvokeAsync("f", {CZyvStringA("x")});
        });
        while (!caller.EndsWithin(0)) {
            shared.Set(MakePage());
            runtime.RunQueuedCalls();
        }
    }
    shared.Release();
    CHECK_FALSE(shared.InvokeAsync("late", {}));
    runtime.RunQueuedCalls();
    CHECK_FALSE(bGotObject);
    CHECK(calls.size() == kCalls * strlen(R"(f("x");)"));
}

TEST_CASE_FIXTURE(StrictBrowser,
                  "calling an empty reference is a programming error, and reaches no browser") {
    const CNPObjectRef empty(instance, CNPVariant(1));
    const NPIdentifier name = NPN_GetStringIdentifier("f");
    CNPVariant result;
    CHECK_FALSE(empty.Invoke(name, result));
    CHECK_FALSE(empty.SetProperty(name, result));
    empty.InvokeAsync(name, result);
    CHECK(asserts.Take() == "npapi-utils:886 fatal, npapi-utils:912 fatal, npapi-utils:1040 fatal");
    CHECK(runtime.RunQueuedCalls() == 0);
}

// The verdict is the program's exit code.
TEST_CASE_FIXTURE(StrictBrowser, "a call that is still queued when the process ends is not destroyed") {
    static NPInstance neverDestroyed;
    const std::shared_ptr<void> alarm(nullptr, [](void*) { TerminateProcess(GetCurrentProcess(), 1); });
    NPQueueCall(&neverDestroyed, [alarm] {});
    runtime.TakeFaults(); // the browser does not know that instance
}
