#include "tests/zyv-lib/net/end-to-end/fetch.h"

#include "kv-settings.h"
#include "tests/support/import-spy.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/net-outcome.h"

#include <wincrypt.h>

#include <algorithm>
#include <random>

extern decltype(&gethostbyname) g_getHostByNameSlot asm("__imp__gethostbyname@4");

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::wstring Wide(const std::string& text) {
    return {text.begin(), text.end()};
}

const auto g_getHostByName = g_getHostByNameSlot;

// However a test goes wrong, no question reaches a name server.
hostent* WSAAPI ResolveOnlyLocalhost(const char* name) {
    if (std::string_view(name) == "localhost")
        return g_getHostByName(name);
    WSASetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
}

} // namespace

Transport EachTransport() {
    Transport transport = Transport::kSockets;
    SUBCASE("over sockets") {}
    SUBCASE("over WinINet") {
        transport = Transport::kWinInet;
    }
    return transport;
}

bool RecordingCallback::OnProgress(int kind, int64_t amount, int& code, CZyvString& error) {
    (kind == kZyvProgressSent ? sent : received).push_back(amount);
    if (amount < refusedFrom)
        return true;
    code = 42;
    error = L"enough";
    return false;
}

void RecordingCallback::Log(int level, const CZyvString& text) {
    log += std::to_string(level) + " " + Shown(text) + "\n";
}

std::string FailedOutcome(int code, const CZyvString& error) {
    return "error " + std::to_string(code) + ": " + Shown(error);
}

Fetch::Fetch(const std::string& url, Transport transport) {
    request.url = Wide(url).c_str();
    request.useWinInet = transport == Transport::kWinInet;
    request.ioTimeout = kPatientTimeout;
}

Fetch& Fetch::As(const wchar_t* user, const wchar_t* password) {
    request.userName = user;
    request.password = password;
    return *this;
}

std::string Fetch::Run(const char* method) {
    const CImportSpy<decltype(&gethostbyname)> guard(g_getHostByNameSlot, ResolveOnlyLocalhost);
    int code = 0;
    CZyvString error;
    if (ZyvHttpFetchUrl(response, request, method, listener, code, error))
        return std::string(response.body.memoryText.View());
    return FailedOutcome(code, error);
}

std::string Fetch::Post(const std::string& body) {
    response.requestBody = CZyvStringA(body.data(), static_cast<int>(body.size()));
    return Run("POST");
}

std::string Fetch::PostFile(const std::wstring& path) {
    source.filePath = path.c_str();
    response.uploadSource = &source;
    return Run("POST");
}

std::string TooManyAttempts() {
    return "; Too many send-receive attempts, please report to " + Shown(kKvSupportEmail);
}

std::string Noise(size_t size) {
    std::string bytes(size, 0);
    std::ranges::generate(bytes, std::minstd_rand());
    return bytes;
}

std::string PortOf(const std::string& name) {
    const char* port = std::getenv(("KV_PORT_" + name).c_str());
    REQUIRE_MESSAGE(port, "this suite runs under tests/support/web/with-servers");
    return port;
}

void InternetSettings::TrustOurAuthority() const {
    const std::string pem = ReadWholeFile("cacert.pem");
    BYTE der[2048];
    DWORD size = sizeof der;
    REQUIRE(CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der, &size, nullptr, nullptr));
    REQUIRE(CertAddEncodedCertificateToSystemStoreW(L"Root", der, size));
}

void InternetSettings::UseProxy(const std::string& proxyServer) const {
    m_registry.SetString(kSettingsKey, L"ProxyServer", Wide(proxyServer));
    m_registry.SetDword(kSettingsKey, L"ProxyEnable", 1);
}

void InternetSettings::UseScript(const std::string& url) const {
    m_registry.SetString(kSettingsKey, L"AutoConfigURL", Wide(url));
}
