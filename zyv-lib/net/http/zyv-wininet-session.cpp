#include "zyv-lib/net/http/zyv-wininet-session.h"

#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr DWORD kTimeoutMilliseconds = 90'000;

// `what` names the option in the error text.
bool SetTextOption(HINTERNET handle, DWORD option, const CZyvString& text, const wchar_t* what, int failure,
                   int& code, CZyvString& error) {
    return InternetSetOptionW(handle, option, const_cast<wchar_t*>(text.GetString()), text.GetLength() + 1) ||
           ZyvNetFail(code, error, failure, L"Cannot set %s: %s\n", what,
                      ZyvWinInetLastErrorText().GetString());
}

// An empty name and password would still be sent, as a Basic line of their own. A name goes with its
// password, even an empty one: given a name without a password, Wine's WinINet reads through a null pointer
// when it answers a challenge.
const wchar_t* PasswordToGive(const CZyvHttpCredentials& credentials) {
    return credentials.userName.IsEmpty() ? ZyvNullIfEmpty(credentials.password)
                                          : credentials.password.GetString();
}

} // namespace

bool CZyvWinInetSession::Open(const CZyvHttpEndpoint& server, const CZyvHttpCredentials& credentials,
                              CZyvProgressCallback* callback, int& code, CZyvString& error) {
    if (!ZyvEqualsNoCaseA(m_host.View(), server.host.View()))
        Close();
    if (m_connect)
        return true;
    if (!m_session && !OpenSession(callback, code, error)) {
        Close();
        return false;
    }

    const CZyvString host(server.host);
    m_connect.Attach(InternetConnectW(m_session.Get(), host, static_cast<INTERNET_PORT>(server.port),
                                      ZyvNullIfEmpty(credentials.userName), PasswordToGive(credentials),
                                      INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(this)));
    if (!m_connect) {
        ZyvWinInetErrorText(code, error);
        Close();
        return false;
    }
    m_host = server.host;
    SetTimeouts(error);
    return true;
}

bool CZyvWinInetSession::OpenSession(CZyvProgressCallback* callback, int& code, CZyvString& error) {
    const CZyvString agent = ZyvFormatted(L"%S%S", kZyvHttpAgentName, kZyvHttpAgentVersion);
    m_session.Attach(InternetOpenW(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_session)
        return ZyvWinInetErrorText(code, error);

    const CZyvProxySettings& settings = ZyvGetProxySettings();
    if (!settings.manual || settings.proxy.host.IsEmpty())
        return true;
    const CZyvString address = ZyvFormatted(L"%S:%d", settings.proxy.host.GetString(), settings.proxy.port);
    ZyvLogTo(callback, kZyvLogInfo, L"Using manual WinInet proxy " + address);
    INTERNET_PROXY_INFO info{INTERNET_OPEN_TYPE_PROXY, address, nullptr};
    return InternetSetOptionW(m_session.Get(), INTERNET_OPTION_PROXY, &info, sizeof info) ||
           ZyvNetFail(code, error, kZyvNetConnection, L"Cannot set proxy: %s\n",
                      ZyvWinInetLastErrorText().GetString());
}

void CZyvWinInetSession::SetTimeouts(CZyvString& error) {
    const auto set = [this](DWORD option) {
        DWORD timeout = kTimeoutMilliseconds;
        return InternetSetOptionExW(m_connect.Get(), option, &timeout, sizeof timeout, 0);
    };
    if (!set(INTERNET_OPTION_CONNECT_TIMEOUT))
        error = L"Cannot set INTERNET_OPTION_CONNECT_TIMEOUT on Internet connection";
    set(INTERNET_OPTION_SEND_TIMEOUT);
    if (!set(INTERNET_OPTION_RECEIVE_TIMEOUT))
        error = L"Cannot set INTERNET_OPTION_RECEIVE_TIMEOUT on Internet connection";
}

void CZyvWinInetSession::Close() {
    m_connect.Close();
    m_session.Close();
}

void CZyvWinInetSession::Reset() {
    Close();
    m_bServerCredentialsGiven = false;
    m_bProxyCredentialsGiven = false;
}

bool CZyvWinInetSession::SupplyServerCredentials(const CZyvHttpCredentials& credentials,
                                                 CZyvProgressCallback* callback, int& code,
                                                 CZyvString& error) {
    // An empty name and password would still be sent, as a Basic line of their own.
    const auto setIfGiven = [&](DWORD option, const CZyvString& text, const wchar_t* what) {
        return text.IsEmpty() ||
               SetTextOption(m_connect.Get(), option, text, what, kZyvNetServerAuth, code, error);
    };
    m_bServerCredentialsGiven = true;
    ZyvLogTo(callback, kZyvLogInfo, L"Supplied server authentication");
    return setIfGiven(INTERNET_OPTION_USERNAME, credentials.userName, L"UserID") &&
           setIfGiven(INTERNET_OPTION_PASSWORD, credentials.password, L"sPasswd");
}

bool CZyvWinInetSession::SupplyProxyCredentials(const CZyvHttpProxy& proxy, CZyvProgressCallback* callback,
                                                int& code, CZyvString& error) {
    const auto setIfGiven = [&](DWORD option, const CZyvStringA& text, const wchar_t* what) {
        return text.IsEmpty() ||
               SetTextOption(m_connect.Get(), option, CZyvString(text), what, kZyvNetProxyAuth, code, error);
    };
    m_bProxyCredentialsGiven = true;
    if (proxy.userName.IsEmpty())
        ZyvLogTo(callback, kZyvLogInfo,
                 L"Empty UserId for proxy authentication requested by WinInet, not likely to succeed");
    else
        ZyvLogTo(callback, kZyvLogInfo,
                 L"Supplied proxy authentication for WinInet: userid=" + CZyvString(proxy.userName));
    return setIfGiven(INTERNET_OPTION_PROXY_USERNAME, proxy.userName, L"proxy UserID") &&
           setIfGiven(INTERNET_OPTION_PROXY_PASSWORD, proxy.password, L"proxy Password");
}
