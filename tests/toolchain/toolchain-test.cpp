#include <doctest/doctest.h>

#include <windows.h>

#include <openssl/ssl.h>

TEST_CASE("the tests run as a 32-bit Windows program") {
    const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dosHeader = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* ntHeaders = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dosHeader->e_lfanew);
    CHECK(ntHeaders->FileHeader.Machine == IMAGE_FILE_MACHINE_I386);
}

TEST_CASE("OpenSSL 3 starts and can make a TLS client context") {
    REQUIRE(OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1);
    CHECK(OPENSSL_version_major() == 3);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    CHECK(context != nullptr);
    SSL_CTX_free(context);
}
