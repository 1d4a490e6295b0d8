// Alone in its file, and so in its process: OpenSSL starts only once.
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/transport/zyv-ssl.h"

#include <doctest/doctest.h>

TEST_CASE_FIXTURE(NetOutcome, "another program's OpenSSL configuration is not read") {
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
    REQUIRE(ZyvSslInit(nullptr, code, error));
    for (const bool bFirstAttempt : {true, false})
        CHECK_FALSE((SSL_CTX_get_options(ZyvSslGetContext(bFirstAttempt)) &
                     SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION));
    CHECK(OBJ_sn2nid("planted") == NID_undef);
    _wputenv(L"OPENSSL_CONF=");
}
