#include "zyv-lib/net/proxy/zyv-find-proxy.h"

#include "zyv-lib/net/http/zyv-http-fetch.h"
#include "zyv-lib/net/proxy/zyv-proxy-choice.h"
#include "zyv-lib/net/proxy/zyv-proxy-script.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/portable/coll/zyv-map.h"
#include "zyv-lib/windows/SafeRegKey.h"
#include "zyv-lib/windows/ZyvLocks.h"

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

struct Proxy {
    CZyvStringA host;
    int port = 0;
};

// The auto-config script and what it has answered so far. One lookup runs at a time.
class CAutoConfig {
public:
    bool Find(const CZyvString& scriptUrl, const CZyvStringA& host, int defaultPort, const CZyvStringA& url,
              Proxy& proxy, int& code, CZyvString& error) {
        CZyvCritSecLock lock(m_lock);
        if (m_script.IsEmpty() && !FetchScript(scriptUrl, code, error))
            return ZyvFailIn(L"auto-proxy read: ", error);
        if (const auto* known = m_choices.Lookup(host)) {
            proxy = known->value;
            return true;
        }
        // Run again, it would only hold this lookup and every later one as long, and leave one more thread.
        if (!m_timeOut.IsEmpty())
            return ZyvNetFail(code, error, kZyvNetBadInput, m_timeOut);

        CZyvStringA answer;
        if (!AskScript(url, host, answer, code, error) ||
            !ZyvPickScriptedProxy(answer, defaultPort, proxy.host, proxy.port, code, error))
            return false;
        m_choices.SetAt(host, proxy);
        return true;
    }

private:
    bool FetchScript(const CZyvString& scriptUrl, int& code, CZyvString& error) {
        CZyvHttpRequest request;
        request.url = scriptUrl;
        request.useProxy = false;
        CZyvHttpResponse response;
        if (!ZyvHttpFetchUrl(response, request, "GET", nullptr, code, error))
            return false;
        m_script = response.body.memoryText;
        return true;
    }

    bool AskScript(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer, int& code,
                   CZyvString& error) {
        // The script may resolve names, and one that came from a file has not needed a socket yet.
        if (!ZyvSocketStartup(code, error))
            return false;
        CZyvProxyScript script;
        const bool bAnswered = RunScript(script, url, host, answer, code, error);
        if (script.HasTimedOut())
            m_timeOut = error;
        return bAnswered;
    }

    bool RunScript(CZyvProxyScript& script, const CZyvStringA& url, const CZyvStringA& host,
                   CZyvStringA& answer, int& code, CZyvString& error) const {
        if (!script.Init(m_script, error))
            return ZyvNetFail(code, error, kZyvNetBadInput, L"auto-proxy parsing: " + error);
        return script.Evaluate(url, host, answer, error) ||
               ZyvNetFail(code, error, kZyvNetBadInput, L"auto-proxy computing: " + error);
    }

    CZyvCritSec m_lock;
    CZyvStringA m_script;
    // How the script failed once it ran out of time; empty until then. It lasts as the script text does.
    CZyvString m_timeOut;
    CZyvMap<CZyvStringA, Proxy> m_choices; // by target host
};

CAutoConfig g_autoConfig;

bool IsManualProxyEnabled() {
    return ZyvRegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"ProxyEnable", 0) != 0;
}

} // namespace

bool ZyvFindProxy(const CZyvStringA& host, int defaultPort, const CZyvStringA& url, CZyvStringA& proxyHost,
                  int& proxyPort, CZyvStringA& /*proxyUser*/, CZyvStringA& /*proxyPassword*/, int& code,
                  CZyvString& error) {
    const CZyvString scriptUrl = ZyvRegGetString(HKEY_CURRENT_USER, kSettingsKey, L"AutoConfigURL");
    const CZyvString manualSetting = ZyvRegGetString(HKEY_CURRENT_USER, kSettingsKey, L"ProxyServer");

    Proxy proxy;
    bool bFound = true;
    if (!scriptUrl.IsEmpty())
        bFound = g_autoConfig.Find(scriptUrl, host, defaultPort, url, proxy, code, error);
    else if (!manualSetting.IsEmpty() && IsManualProxyEnabled())
        bFound = ZyvPickManualProxy(manualSetting, url, proxy.host, proxy.port, code, error);
    proxyHost = proxy.host;
    proxyPort = proxy.port;
    return bFound;
}
