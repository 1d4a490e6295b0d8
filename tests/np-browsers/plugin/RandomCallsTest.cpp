// Script calls methods in arbitrary order with arbitrary arguments, also from within the add-on's calls.
// Nothing may crash, leak or upset the browser. The seeds are fixed, so a failure can be repeated.
// Shares: desktop
#include "tests/support/plugin-fixture.h"

#include <cmath>
#include <random>

using namespace standin;

namespace {

constexpr int kCallsPerSeed = 4000;
constexpr int kMaxDepth = 3;

class CRandomScript : public RunningPlugin {
public:
    explicit CRandomScript(unsigned seed) : m_random(seed) {
        product.bQuiet = true;
        product.onEvent = product.onMessage = [this](std::string_view, const Frame& frame) {
            ++addOnCalls;
            if (OneIn(4))
                CallJS(frame, L"f", OneIn(2) ? VARIANT_TRUE : VARIANT_FALSE);
        };
    }

    void CallSomething() {
        if (m_depth == kMaxDepth)
            return;
        ++m_depth;
        const auto [method, args] = OneIn(2) ? SensibleCall() : WildCall();
        const Outcome outcome = Invoke(plugin, method, args);
        // Only the engine's properties may fail without saying why.
        if (!outcome.bSucceeded && outcome.exceptions.empty() && !method.starts_with("get"))
            FAIL_CHECK(DescribeCall(method, args), " failed in silence");
        if (--m_depth == 0 && OneIn(8))
            browser.Runtime().RunQueuedCalls();
    }

    int addOnCalls = 0;

private:
    using ScriptCall = std::pair<std::string, ScriptValues>;

    bool OneIn(unsigned count) { return m_random() % count == 0; }

    template <typename T>
    T Pick(const std::vector<T>& choices) {
        return choices[m_random() % choices.size()];
    }

    CScriptObject ActivePage() {
        return MakePageObject({[this](const std::string&, const ScriptValues&) {
            CallSomething();
            return AnyValue();
        }});
    }

    ScriptValue AnyId() { return Pick<ScriptValue>({0, 1, "id"}); }

    // No text here is a rectangle, so nothing is clicked.
    ScriptValue AnyValue() {
        if (OneIn(3))
            return AnyId();
        if (OneIn(3))
            return Pick<std::string>({"", "complete", "AutoFill", "GetHWnd", "toolbar", "popup", "chrome",
                                      "opera", "version", "%s%n", "{", "\xC3", std::string("a\0b", 3),
                                      std::string(5000, 'x'), FieldsJson(2)});
        return Pick<ScriptValue>({Undefined{}, nullptr, true, false, -1, INT_MIN, 0.5, -0.0, 1e300, NAN + 0.0,
                                  -HUGE_VAL, ActivePage(), plugin});
    }

    // "test" is left out: it waits for a person.
    ScriptCall WildCall() {
        ScriptValues args(m_random() % 9);
        for (ScriptValue& arg : args)
            arg = AnyValue();
        const std::string method = Pick(m_members);
        return {method == "test" ? "unknown" : method, args};
    }

    // A call that builds up state for the wild ones to meet. Now and then one argument is wild too.
    ScriptCall SensibleCall() {
        const ScriptValue state = Pick<ScriptValue>({"loading", "complete"});
        ScriptCall call = Pick<ScriptCall>({
            {"addBrowser", {AnyId(), ActivePage()}},
            {"addFrame", {AnyId(), AnyId(), OneIn(2), "url", state, ActivePage()}},
            {"addFrame", {AnyId(), AnyId(), false, "url", state, ActivePage()}},
            {"updateFrame", {AnyId(), AnyId(), "url", state}},
            {"onMessage", {AnyId(), AnyId(), "AutoFill", FieldsJson(2)}},
            {"removeFrame", {AnyId(), AnyId(), OneIn(2)}},
        });
        if (OneIn(3)) {
            const size_t position = m_random() % call.second.size();
            call.second[position] = AnyValue();
        }
        return call;
    }

    std::mt19937 m_random;
    const Lines m_members = Enumerate(plugin);
    int m_depth = 0;
};

} // namespace

TEST_CASE("arbitrary calls in arbitrary order do no harm") {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        CAPTURE(seed);
        const CWindow mainWindow = MakeWindow(L"Chrome_WidgetWin_0", WS_POPUP, {0, 0, 100, 100});
        CRandomScript script(seed);
        for (int i = 0; i < kCallsPerSeed; ++i)
            script.CallSomething();
        CHECK(script.addOnCalls > kCallsPerSeed / 10);
        script.instance.Destroy();
    }
}
