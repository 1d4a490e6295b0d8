#include "zyv-lib/net/proxy/zyv-find-proxy.h"

#include "stand-ins/common/thread.h"
#include "tests/support/import-spy.h"
#include "tests/support/loopback-port.h"
#include "tests/support/private-registry.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/proxy/zyv-proxy-choice.h"

#include <array>
#include <memory>
#include <vector>

extern decltype(&MessageBoxA) g_messageBoxSlot asm("__imp__MessageBoxA@16");

namespace {

constexpr wchar_t kSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Each run of the script that loops alerts once, on the script's thread, before it loops.
LONG g_nLoopsStarted = 0;

int WINAPI CountAlert(HWND, const char*, const char*, UINT) {
    InterlockedIncrement(&g_nLoopsStarted);
    return IDOK;
}

// One lookup's outputs, for one thread.
struct ProxyLookup : NetOutcome {
    // ":0" is a direct connection.
    std::string Choice(bool bResult) const {
        return bResult ? std::string(proxyHost.View()) + ":" + std::to_string(proxyPort) : Outcome(false);
    }

    std::string Find(const char* host, const char* url) {
        CZyvStringA user;
        CZyvStringA password;
        return Choice(ZyvFindProxy(host, 80, url, proxyHost, proxyPort, user, password, code, error));
    }

    CZyvStringA proxyHost = "stale";
    int proxyPort = 1;
};

struct ProxyFixture : ProxyLookup {
    CPrivateRegistry registry;
};

} // namespace

TEST_CASE_FIXTURE(ProxyFixture, "the manual setting counts when it is enabled, by the URL's scheme") {
    CHECK(Find("h", "http://h/") == ":0");
    registry.SetString(kSettings, L"ProxyServer", L"p:1");
    CHECK(Find("h", "http://h/") == ":0");

    registry.SetDword(kSettings, L"ProxyEnable", 1);
    const struct {
        const wchar_t* setting;
        const char* url;
        std::string choice;
    } cases[] = {
        {L"p:3128", "https://h/", "p:3128"},
        {L"http=a:1;HTTPS=b:2;https=c:3", "https://h/", "b:2"},
        {L"junk;https=b:2;http=a:1", "no url", "a:1"},
        {L"http=a:1;https=b:2", "ftp://h/", ":0"},
        {L"p", "http://h/", "5 cannot parse found proxy p"},
        {L"http=:1", "http://h/", "5 cannot parse found proxy :1"},
        {L"p:65616", "http://h/", "5 cannot parse found proxy p:65616"},
    };
    for (const auto& [setting, url, choice] : cases) {
        registry.SetString(kSettings, L"ProxyServer", setting);
        CHECK(Find("h", url) == choice);
    }
}

TEST_CASE_FIXTURE(ProxyFixture, "of a script's answer, the first entry that works is chosen") {
    const CLoopbackPort live;
    const CLoopbackPort dead(false);
    const std::string split = "PROXY 127.0.0.1 \r\nX:" + std::to_string(live.Number());
    const std::pair<std::string, std::string> cases[] = {
        {"PROXY " + dead.Text() + "; SOCKS s:1 ;; proxy " + live.Text() + "; DIRECT", live.Text()},
        {"PROXY " + dead.Text() + "; Direct; PROXY " + live.Text(), ":0"},
        {"PROXY 127.0.0.1", live.Text()},
        {"SOCKS s:1", "5 none of proxies respond: SOCKS s:1"},
        {split, "5 none of proxies respond: " + split},
        {"", "5 none of proxies respond: "},
    };
    for (const auto& [answer, choice] : cases)
        CHECK(Choice(ZyvPickScriptedProxy(answer.c_str(), live.Number(), proxyHost, proxyPort, code,
                                          error)) == choice);
}

// One case, because the script and its answers stay for the life of the process. This thread has not started
// COM, as one that crashes may not have.
TEST_CASE_FIXTURE(ProxyFixture,
                  "an auto-config script is fetched once, only its successes are remembered, and "
                  "one that ran out of time is not run again") {
    const CTempFolder folder;
    const CLoopbackPort live;
    registry.SetString(kSettings, L"AutoConfigURL", L"file:///" + folder.PathOf(L"proxy.pac"));
    registry.SetString(kSettings, L"ProxyServer", L"manual:1");
    registry.SetDword(kSettings, L"ProxyEnable", 1);
    CHECK(Find("a", "http://a/").starts_with("5 auto-proxy read: reading file://: "));

    folder.Write(L"proxy.pac", "function FindProxyForURL(url, host) {"
                               "  if (shExpMatch(url, '*/throw')) throw 1;"
                               "  if (shExpMatch(url, '*/socks')) return 'SOCKS s:1';"
                               "  if (shExpMatch(url, '*/loop')) { alert(host); for (;;) {} }"
                               "  return host == 'a' ? 'PROXY " +
                                   live.Text() + "' : 'DIRECT'; }");
    CHECK(Find("a", "http://a/throw").starts_with("5 auto-proxy computing: cannot translate: err="));
    folder.Write(L"proxy.pac", "no script any more");
    CHECK(Find("a", "http://a/socks") == "5 none of proxies respond: SOCKS s:1");
    CHECK(Find("a", "http://a/") == live.Text());
    CHECK(Find("b", "http://b/") == ":0");
    CHECK(Find("a", "http://a/throw") == live.Text());
    CHECK(Find("b", "http://b/throw") == ":0");
    standin::RunOnOtherThread([&] { CHECK(Find("e", "http://e/") == ":0"); });

    // Lookups from other threads that come while the script loops wait for it, and do not run it again.
    const std::string timedOut = "5 auto-proxy computing: cannot translate: err=800705B4";
    {
        const CImportSpy spy(g_messageBoxSlot, &CountAlert);
        std::array<std::string, 3> others;
        {
            std::vector<std::unique_ptr<standin::CThread>> threads;
            for (size_t index = 0; index < others.size(); ++index)
                threads.push_back(std::make_unique<standin::CThread>(
                    [&, index] { others[index] = ProxyLookup().Find("f", "http://f/loop"); }));
            CHECK(Find("c", "http://c/loop") == timedOut);
        }
        for (const std::string& other : others)
            CHECK(other == timedOut);
        CHECK(g_nLoopsStarted == 1);
    }
    // The script would answer these, but a lookup that waited for it again would wait as long.
    standin::RunOnOtherThread([&] { CHECK(Find("c", "http://c/") == timedOut); });
    CHECK(Find("d", "http://d/") == timedOut);
    CHECK(Find("a", "http://a/throw") == live.Text());
}
