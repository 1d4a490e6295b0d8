// Alone in its file, and so in its process: OpenSSL starts only once.
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/transport/zyv-ssl.h"
#include "zyv-lib/net/zyv-progress.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <vector>

namespace {

struct LogRecorder : CZyvProgressCallback {
    bool OnProgress(int, int64_t, int&, CZyvString&) override { return true; }
    bool IsStopRequested() override { return false; }
    void Log(int level, const CZyvString& text) override {
        lines.push_back(std::to_string(level) + " " + Shown(text));
    }
    bool IsLogLevelOn(int) override { return true; }

    std::vector<std::string> lines;
};

// Where the set-up looks for its trust file: beside this program, where the build puts none.
std::string TrustFilePath() {
    wchar_t path[MAX_PATH];
    const std::wstring program(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return Shown(CZyvString(program.substr(0, program.rfind(L'\\')).c_str())) + "\\cacert.pem";
}

} // namespace

// Both in one case, since only the first set-up of the process reads anything.
TEST_CASE_FIXTURE(
    NetOutcome, "set-up reads no other program's OpenSSL configuration, and succeeds without a trust file") {
    const CTempFolder folder;
    const std::wstring path = folder.Write(L"openssl.cnf", "openssl_conf = start\n"
                                                           "[start]\n"
                                                           "ssl_conf = contexts\n"
                                                           "oid_section = names\n"
                                                           "[contexts]\n"
                                                           "system_default = lax\n"
                                                           "[lax]\n"
                                                           "Options = UnsafeLegacyRenegotiation\n"
                                                           "[names]\n"
                                                           "planted = 1.2.3.4\n");
    _wputenv((L"OPENSSL_CONF=" + path).c_str());
    LogRecorder recorder;
    REQUIRE(ZyvSslInit(&recorder, code, error));
    const std::string cannotLoad =
        "SSL: Cannot load trusted root certificates from '" + TrustFilePath() + "': ";
    CHECK(Shown(error).starts_with(cannotLoad));
    REQUIRE(recorder.lines.size() == 1);
    CHECK(recorder.lines[0].starts_with("2 " + cannotLoad));
    CHECK(recorder.lines[0].find("zyv-ssl-files.cpp(") != std::string::npos);

    CHECK(ZyvSslInit(&recorder, code, error));
    CHECK(Shown(error) == "SSL Library already initialized");
    CHECK(recorder.lines.size() == 1);
    for (const bool bFirstAttempt : {true, false})
        CHECK_FALSE((SSL_CTX_get_options(ZyvSslGetContext(bFirstAttempt)) &
                     SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION));
    CHECK(OBJ_sn2nid("planted") == NID_undef);
    _wputenv(L"OPENSSL_CONF=");
}
