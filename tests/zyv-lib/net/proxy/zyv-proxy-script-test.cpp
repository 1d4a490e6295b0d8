#include "zyv-lib/net/proxy/zyv-proxy-script.h"

#include "tests/support/import-spy.h"
#include "tests/support/private-registry.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/proxy/zyv-proxy-script-thread.h"
#include "zyv-lib/net/proxy/zyv-proxy-rules.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/windows/ZyvCom.h"

#include <objbase.h>

extern decltype(&MessageBoxA) g_messageBoxSlot asm("__imp__MessageBoxA@16");

namespace {

std::string g_strAlerts;

int WINAPI RecordAlert(HWND owner, const char* text, const char* title, UINT flags) {
    g_strAlerts +=
        std::string(owner ? "owned " : "") + title + " " + std::to_string(flags) + ": " + text + "\n";
    return IDOK;
}

// A user who reads the message for longer than a script may run.
int WINAPI AnswerSlowly(HWND, const char*, const char*, UINT) {
    Sleep(kZyvScriptTimeLimitMs + 3000);
    return IDOK;
}

// Script text that defines stillRunning(), true for the given time from then on: for a script that runs
// longer than a call may, and still ends.
std::string DefineStillRunning(DWORD milliseconds) {
    return "var end = new Date().getTime() + " + std::to_string(milliseconds) +
           "; function stillRunning() { return new Date().getTime() < end; }";
}

struct ScriptFixture : NetOutcome {
    ScriptFixture() { REQUIRE(ZyvSocketStartup(code, error)); }

    // The script's answer, or the error.
    std::string Run(const std::string& text) {
        CZyvStringA answer;
        const bool bResult = script.Init(text.c_str(), error) &&
                             script.Evaluate("http://www.a.example/\xE9", "www.a.example", answer, error);
        return bResult ? answer.GetString() : Shown(error);
    }

    std::string Value(const std::string& expression) {
        return Run("function FindProxyForURL(url, host) { try { return String(" + expression +
                   "); } catch (e) { return 'throws'; } }");
    }

    CZyvOleInit ole;
    CZyvProxyScript script;
};

} // namespace

TEST_CASE_FIXTURE(ScriptFixture, "a script gets URL and host, and its answer comes back as text") {
    CHECK(Run("var gap = ' ';\nfunction both(a, b) { return a + gap + b; }\n"
              "function FindProxyForURL(url, host) { return both(url, host); }") ==
          "http://www.a.example/\xE9 www.a.example");
    CHECK(Run("function FindProxyForURL() { return 42; }") == "42");
    CHECK(Run("function FindProxyForURL() { return null; }") == "");
    CHECK(Value("new Array(301).join('x')") == std::string(300, 'x'));
}

TEST_CASE_FIXTURE(ScriptFixture, "the standard functions answer a script") {
    const std::pair<const char*, std::string> cases[] = {
        {"isPlainHostName('www') + ' ' + isPlainHostName(host) + ' ' + isPlainHostName(5)",
         "true false true"},
        {"dnsDomainIs(host, '.a.example')", "true"},
        {"dnsDomainIs('www.a.example.evil', '.a.example')", "false"},
        {"localHostOrDomainIs('WWW', host) && localHostOrDomainIs('WWW.a.example', host)", "true"},
        {"localHostOrDomainIs('ww', host) || localHostOrDomainIs('www.b.example', host)", "false"},
        {"JSProxy.dnsDomainLevels(host)", "2"},
        {"shExpMatch(url, '*://*.a.example/*')", "true"},
        {"dnsResolve('localhost') + ' ' + dnsResolve('10.1.2.3')", "127.0.0.1 10.1.2.3"},
        {"dnsResolve('fe80::1:2:3:4:5:6') + ' ' + isResolvable('fe80::1:2:3:4:5:6')", "false true"},
        {"isResolvable('no..name')", "false"}, // the empty label keeps it from any name server
        {"isInNet('10.1.2.3', '10.1.0.0', '255.255.0.0')", "true"},
        {"isInNet('localhost', '127.0.0.1', '255.255.255.255')", "true"},
        {"isInNet('10.2.2.3', '10.1.0.0', '255.255.0.0')", "false"},
        {"/^\\d+\\.\\d+\\.\\d+\\.\\d+$/.test(myIpAddress())", "true"},
        {"dateRange(1, 2, 3, 4) + ' ' + timeRange()", "undefined undefined"},
        {"weekdayRange('WED', 'TUE') && weekdayRange('SUN', 'SAT', 'x') && !weekdayRange('mon')", "true"},
        {"weekdayRange('mon', 'fri')", "throws"},
        {"isPlainHostName()", "throws"},
        {"dnsDomainIs(1, 2, 3)", "throws"},
        {"isPlainHostName(null)", "throws"},
        {"isplainhostname('a')", "throws"},
    };
    for (const auto& [expression, value] : cases)
        CHECK_MESSAGE(Value(expression) == value, std::string(expression));
}

TEST_CASE_FIXTURE(ScriptFixture,
                  "alert shows the message in a warning box above all windows, and answers true") {
    const CImportSpy spy(g_messageBoxSlot, &RecordAlert);
    g_strAlerts.clear();
    CHECK(Run("function FindProxyForURL(url) { return alert(url) + ' ' + alert(7); }") == "true true");
    const std::string flags = std::to_string(MB_TOPMOST | MB_TASKMODAL | MB_ICONWARNING);
    CHECK(g_strAlerts == "Merrowly " + flags + ": http://www.a.example/\xE9\nMerrowly " + flags + ": 7\n");
}

TEST_CASE_FIXTURE(ScriptFixture, "weekdayRange knows the day that the script's own clock shows") {
    CHECK(Run(R"(function FindProxyForURL() {
        var names = ['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'], day, answer;
        function on(offset) { return names[(day + offset) % 7]; }
        do { // again, should midnight fall in between
            day = new Date().getUTCDay();
            answer = [weekdayRange(on(0), 'GMT'), weekdayRange(on(1), 'gmt'), weekdayRange(on(6), on(0), 'GMT'),
                      weekdayRange(on(0), on(1), 'GMT'), weekdayRange(on(1), on(6), 'GMT')].join();
        } while (day != new Date().getUTCDay());
        return answer;
    })") == "true,false,true,true,false");
}

TEST_CASE_FIXTURE(ScriptFixture, "a script cannot create ActiveX objects") {
    CLSID classId;
    REQUIRE(CLSIDFromProgID(L"Scripting.FileSystemObject", &classId) == S_OK);
    CHECK(Value("typeof new ActiveXObject('Scripting.FileSystemObject')") == "throws");
    CHECK(Run("var made = 'none'; try { made = typeof new ActiveXObject('Scripting.FileSystemObject'); } "
              "catch (e) {}"
              "function FindProxyForURL() { return made; }") == "none");
}

TEST_CASE_FIXTURE(ScriptFixture, "a script that cannot run says so, and the host stays usable") {
    CZyvStringA answer;
    CHECK_FALSE(script.Evaluate("u", "h", answer, error));
    CHECK(Shown(error) == "not initialized");
    CHECK(Run("function (").starts_with("cannot init: err=8"));
    CHECK_FALSE(script.Evaluate("u", "h", answer, error));
    CHECK(Run("function other() {}") == "cannot init: err=80020006");
    CHECK(Run("function FindProxyForURL() { throw 1; }").starts_with("cannot translate: err=8"));
    CHECK(Value("1") == "1");

    const CPrivateRegistry classes(HKEY_CLASSES_ROOT);
    classes.SetString(L"JavaScript\\CLSID", L"", L"{F414C260-6AC0-11CF-B6D1-00AA00BBBB58}");
    CHECK(Value("1") == "cannot init: err=80004005");
}

TEST_CASE("shell expressions match whole texts") {
    const struct {
        std::string text;
        std::string pattern;
        bool bMatches;
    } cases[] = {
        {"", "", true},
        {"", "*", true},
        {"", "?", false},
        {"ab", "a", false},
        {"w.a.org", "*.a.org", true},
        {"a.org", "*.a.org", false},
        {"w.a.org", "*.A.org", false},
        {"a.b.a.bc", "*.b?", true},
        {"ab", "a^*", true},
        {"a.", "a^*", false},
        {"a", "a^*", false},
        {"a.b", "a^.b", true},
        {"a", "a^.^.", true},
        {"ab", "a^.b", false},
        {"ab", "a^?b", true},
        {"axb", "a^?b", true},
        {"a.b", "a^?b", false},
        {"a^b", "a^b", false},
        {"a^", "a^", false},
        {std::string(2083, 'a'), "*", true},
        {std::string(2084, 'a'), "*", false},
        {"a", std::string(2084, '*'), false},
        {std::string(2000, 'a'), "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", false}, // backtracking would never end
    };
    for (const auto& [text, pattern, bMatches] : cases)
        CHECK_MESSAGE(ZyvShExpMatch(text, pattern) == bMatches, text, " against ", pattern);
}

TEST_CASE_FIXTURE(ScriptFixture,
                  "a script that never ends is stopped after the script's time, and counts as failed") {
    const std::pair<std::string, std::string> cases[] = {
        {"for (;;) {}\nfunction FindProxyForURL() { return 'DIRECT'; }", "cannot init: err=800705B4"},
        {"function FindProxyForURL() { var n = 0; while (n >= 0) n = (n + 1) % 7; }",
         "cannot translate: err=800705B4"},
        // Time in the standard functions is the script's own, even when it is most of it: only alert waits
        // for the user.
        {"function FindProxyForURL() {" + DefineStillRunning(kZyvScriptTimeLimitMs + 5000) +
             "var text = new Array(2001).join('a'), pattern = new Array(1001).join('*a') + 'b';"
             "while (!shExpMatch(text, pattern) && stillRunning()) {} }",
         "cannot translate: err=800705B4"},
    };
    for (const auto& [text, failure] : cases) {
        const DWORD start = GetTickCount();
        CHECK_MESSAGE(Run(text) == failure, text);
        const DWORD took = GetTickCount() - start;
        CHECK(took >= kZyvScriptTimeLimitMs - 500); // less a timer's grain
        CHECK_MESSAGE(took < kZyvScriptUserTimeLimitMs, text);
    }
    CHECK(Value("1") == "1");
}

TEST_CASE_FIXTURE(ScriptFixture,
                  "a script that ran out of time is not run again, and fails at once as it did") {
    const CImportSpy spy(g_messageBoxSlot, &RecordAlert);
    g_strAlerts.clear();
    REQUIRE(script.Init(("function FindProxyForURL(url) { alert(url);" +
                         DefineStillRunning(kZyvScriptTimeLimitMs + 5000) + "while (stillRunning()) {} }")
                            .c_str(),
                        error));
    CZyvStringA answer;
    for (const char* url : {"first", "second", "third"}) {
        CHECK_FALSE(script.Evaluate(url, "h", answer, error));
        CHECK(Shown(error) == "cannot translate: err=800705B4");
    }
    const std::string flags = std::to_string(MB_TOPMOST | MB_TASKMODAL | MB_ICONWARNING);
    CHECK(g_strAlerts == "Merrowly " + flags + ": first\n");
}

TEST_CASE_FIXTURE(ScriptFixture, "the user may read an alert for longer than a script may run") {
    const CImportSpy spy(g_messageBoxSlot, &AnswerSlowly);
    CHECK(Run("function FindProxyForURL() { return String(alert('read me slowly')); }") == "true");
}
