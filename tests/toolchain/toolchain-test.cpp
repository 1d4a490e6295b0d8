/*
 * Checks the ground the program stands on: the machine type in the running image's own PE header,
 * the OpenSSL library it runs with, and the rounding of doubles. The rounding test adds on new
 * threads through RunAtX87Precision, because the x87 precision belongs to a thread.
 */
#include "tests/support/x87-precision.h"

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

TEST_CASE("doubles are rounded once, to 53 bits, whatever the thread's x87 precision") {
    // The exact sum lies just above a tie. Rounded to 64 bits first, it would become the tie, and then 1.
    volatile double one = 1.0;
    // 2^-53 is half the step from 1 to the next double. The extra 2^-70 must tip the sum upwards,
    // but is lost near 1 in 64 bits, whose steps there are 2^-63.
    volatile double little = 0x1p-53 + 0x1p-70;
    for (const unsigned precision : kX87Precisions) {
        double sum = 0;
        CHECK(RunAtX87Precision(precision, [&] { sum = one + little; }));
        CAPTURE(X87PrecisionName(precision));
        CHECK(sum == 1.0 + 0x1p-52);
    }
}
