// What the end-to-end suites share: one fetch and its outcome, and the surroundings that steer it.
#pragma once

#include "tests/support/private-registry.h"
#include "tests/support/web/scripted-server.h"
#include "zyv-lib/net/http/zyv-http-fetch.h"
#include "zyv-lib/net/http/zyv-http-proxy-settings.h"

#include <doctest/doctest.h>

#include <ostream>
#include <string>
#include <vector>

enum class Transport { kSockets, kWinInet };

// Runs the calling test case once for each transport.
Transport EachTransport();

struct RecordingCallback : CZyvProgressCallback {
    bool OnProgress(int kind, int64_t amount, int& code, CZyvString& error) override;
    bool IsStopRequested() override { return bStopRequested; }
    void Log(int level, const CZyvString& text) override;
    bool IsLogLevelOn(int) override { return true; }

    bool Logged(const std::string& text) const { return log.find(text) != log.npos; }

    std::string log; // lines of "LEVEL text"
    std::vector<int64_t> received;
    std::vector<int64_t> sent;
    bool bStopRequested = false;
    int64_t refusedFrom = INT64_MAX; // an amount this large is answered with code 42 and "enough"
};

// Long enough for a slow machine; a server that has gone quiet still ends the test.
constexpr int kPatientTimeout = 30;

// What an outcome is after a failure: "error CODE: text".
std::string FailedOutcome(int code, const CZyvString& error);

// An outcome is the body in memory, or after a failure "error CODE: text".
struct Fetch {
    explicit Fetch(const std::string& url, Transport transport = Transport::kSockets);

    Fetch& As(const wchar_t* user, const wchar_t* password);
    std::string Run(const char* method);
    std::string Get() { return Run("GET"); }
    std::string Post(const std::string& body);
    std::string PostFile(const std::wstring& path);
    std::string Header(const char* lowerCaseName) const {
        return response.GetHeader(lowerCaseName).GetString();
    }

    CZyvHttpRequest request;
    CZyvHttpUploadSource source;
    CZyvHttpResponse response;
    RecordingCallback callback;
    CZyvProgressCallback* listener = &callback;
};

// Compares equal to every text that begins with it.
struct StartsWith {
    bool operator==(const std::string& text) const { return text.starts_with(start); }
    friend std::ostream& operator<<(std::ostream& out, const StartsWith& self) {
        return out << self.start << "...";
    }

    std::string start;
};

inline bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != text.npos;
}

// The end of the outcome when the attempts run out.
std::string TooManyAttempts();

// Bytes of all values, in which a lost, repeated or misplaced block shows.
std::string Noise(size_t size);

// Of a server that with-servers has started.
std::string PortOf(const std::string& name);
inline std::string HttpUrl(const std::string& target) {
    return "http://localhost:" + PortOf("HTTP") + target;
}
inline std::string HttpsUrl(const std::string& target, const std::string& site = "HTTPS") {
    return "https://localhost:" + PortOf(site) + target;
}

// While it lives, the user has Internet Settings and certificates of the test's own.
class InternetSettings {
public:
    // WinINet does not read cacert.pem. This makes it trust the same authority.
    void TrustOurAuthority() const;
    void UseProxy(const std::string& proxyServer) const;
    void UseScript(const std::string& url) const;

private:
    CPrivateRegistry m_registry;
};

struct TrustedByWinInet : InternetSettings {
    TrustedByWinInet() { TrustOurAuthority(); }
};

// While it lives, these go to any proxy that asks.
struct ProxyCredentials {
    ProxyCredentials(const char* user, const char* password) {
        ZyvGetProxySettings().proxy = {"", 0, user, password};
    }
    ~ProxyCredentials() { ZyvGetProxySettings() = {}; }
};
