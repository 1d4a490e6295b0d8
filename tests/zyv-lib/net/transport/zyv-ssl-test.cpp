// What only a TLS peer under the test's own control can show.
#include "zyv-lib/net/transport/zyv-ssl.h"

#include "tests/support/import-spy.h"
#include "tests/support/loopback-port.h"
#include "stand-ins/common/thread.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/net/transport/zyv-ssl-error.h"
#include "zyv-lib/net/transport/zyv-ssl-files.h"

#include <doctest/doctest.h>
#include <openssl/err.h>
#include <openssl/pem.h>

using namespace std::literals;

extern decltype(&recv) g_recvSlot asm("__imp__recv@16");

namespace {

using Key = CZyvHolder<EVP_PKEY*, EVP_PKEY_free>;
using Tls = CZyvHolder<SSL*, SSL_free>;

// Self-signed. Each has a subject of its own, so that one store can trust them all.
CZyvX509 MakeCertificate(const Key& key, std::string_view commonName) {
    static int count = 0;
    CZyvX509 certificate(X509_new());
    X509_NAME* subject = X509_get_subject_name(certificate.Get());
    const auto add = [subject](int field, std::string_view text) {
        X509_NAME_add_entry_by_NID(subject, field, V_ASN1_UTF8STRING,
                                   reinterpret_cast<const unsigned char*>(text.data()), text.size(), -1, 0);
    };
    add(NID_organizationName, std::to_string(++count));
    if (!commonName.empty())
        add(NID_commonName, commonName);
    X509_set_issuer_name(certificate.Get(), subject);
    X509_gmtime_adj(X509_getm_notBefore(certificate.Get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.Get()), 3600);
    X509_set_pubkey(certificate.Get(), key.Get());
    REQUIRE(X509_sign(certificate.Get(), key.Get(), EVP_sha256()) > 0);
    return certificate;
}

template <class Write>
std::string Written(Write write) {
    const CZyvBio bio(BIO_new(BIO_s_mem()));
    write(bio.Get());
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(bio.Get(), &bytes);
    return std::string(bytes, size);
}

std::string Pem(const CZyvX509& certificate) {
    return Written([&](BIO* bio) { PEM_write_bio_X509(bio, certificate.Get()); });
}

std::string Pem(const Key& key) {
    return Written(
        [&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key.Get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

// Wine reports a real reset as a close now and then.
int WSAAPI ReceiveReset(SOCKET, char*, int, int) {
    WSASetLastError(WSAECONNRESET);
    return SOCKET_ERROR;
}

struct TlsFixture : NetOutcome {
    TlsFixture() {
        REQUIRE(ZyvSslInit(nullptr, code, error));
        serverKey.Reset(EVP_EC_gen("P-256"));
    }

    // From now on the server shows a certificate with this name, which the client trusts.
    void ServeAs(std::string_view commonName) {
        certificate = MakeCertificate(serverKey, commonName);
        const std::wstring path = folder.Write(L"\u0416 roots.pem", Pem(certificate));
        for (const bool bFirstAttempt : {true, false})
            REQUIRE(ZyvSslLoadTrustedRoots(SSL_CTX_get_cert_store(ZyvSslGetContext(bFirstAttempt)),
                                           path.c_str()));
    }

    // Shakes hands and sends the version that was agreed on. It never sends a TLS close message.
    void Greet(const CLoopbackPeer& peer) const {
        const CZyvHolder<SSL_CTX*, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
        const Tls tls(SSL_new(context.Get()));
        SSL_use_certificate(tls.Get(), certificate.Get());
        SSL_use_PrivateKey(tls.Get(), serverKey.Get());
        SSL_set_fd(tls.Get(), static_cast<int>(peer.Get()));
        if (SSL_accept(tls.Get()) == 1)
            SSL_write(tls.Get(), SSL_get_version(tls.Get()), std::strlen(SSL_get_version(tls.Get())));
    }

    // As at the end of a tunnel: the socket's peer is not the host.
    std::string Switch(const char* host, const std::wstring& clientFile = L"") {
        REQUIRE(socket.Connect("127.0.0.1", port.Number(), false, code, error));
        const standin::CThread server([&] { Greet(port.Accept()); });
        CZyvStringA greeting;
        const bool bResult = socket.SwitchToSsl(host, true, clientFile.c_str(), code, error) &&
                             socket.ReadTail(greeting, code, error);
        socket.CloseQuiet();
        return bResult ? greeting.GetString() : Outcome(false);
    }

    CTempFolder folder;
    Key serverKey;
    CZyvX509 certificate;
    CLoopbackPort port;
    CZyvSocket socket;
};

} // namespace

TEST_CASE("a common name matches its own host, and a wildcard all under its domain") {
    const struct {
        std::string name;
        std::string host;
        bool bMatches;
    } cases[] = {
        {"Shop.Example", "sHOP.example", true},
        {"shop.example", "a.shop.example", false},
        {"*.a.example", "x.A.example", true},
        {"*.a.example", "y.x.a.example", true},
        {"*.a.example", "a.example", false},
        {"*.a.example", "xa.example", false},
        {"*.example", "a.example", false},
        {"*.a.b", "x.a.b", false},
        {"", "", false},
        {std::string(255, 'a'), std::string(255, 'a'), true},
        {std::string(256, 'a'), std::string(255, 'a'), false},
    };
    for (const auto& [name, host, bMatches] : cases)
        CHECK_MESSAGE(ZyvSslNameMatchesHost(name, host.c_str()) == bMatches, name, " for ", host);
}

TEST_CASE_FIXTURE(TlsFixture, "the certificate must be trusted and name the host, whoever the peer is") {
    ServeAs("origin.example");
    CHECK(Switch("origin.example") == "TLSv1.3");
    ServeAs("127.0.0.1");
    CHECK(Switch("origin.example") ==
          "2 Name in certificate '127.0.0.1' doesn't match server name 'origin.example'");
    ServeAs("origin.example\0.evil.example"sv);
    CHECK(Switch("origin.example").starts_with("2 Name in certificate"));
    ServeAs("");
    CHECK(Switch("origin.example").starts_with("2 Name in certificate ''"));
    certificate = MakeCertificate(serverKey, "origin.example");
    CHECK(Switch("origin.example") ==
          "2 No Certificate or it does not verify (error 18): self-signed certificate");
}

TEST_CASE_FIXTURE(TlsFixture,
                  "the second attempt speaks TLS 1.2, keeps the time-out, and takes no silence for a close") {
    ServeAs("127.0.0.1");
    const standin::CThread server([&] {
        port.Accept(); // and drop it
        const CLoopbackPeer peer = port.Accept();
        Greet(peer);
        peer.ReadToEnd();
    });
    socket.SetIoTimeout(5);
    CHECK(Outcome(socket.Connect("127.0.0.1", port.Number(), true, code, error)) == "ok");
    CZyvStringA greeting;
    CHECK(Outcome(socket.ReadTail(greeting, code, error)) ==
          "3 getting tail: [receiving data " + port.Text() + "]: Time out");
    CHECK(greeting.GetString() == "TLSv1.2"s);
    socket.CloseQuiet();
}

TEST_CASE_FIXTURE(TlsFixture, "a connection that is reset has not been read to its end") {
    ServeAs("127.0.0.1");
    for (const bool bUseTls : {false, true}) {
        {
            const standin::CThread server([&] {
                const CLoopbackPeer peer = port.Accept();
                if (bUseTls)
                    Greet(peer);
            });
            CHECK(Outcome(socket.Connect("127.0.0.1", port.Number(), bUseTls, code, error)) == "ok");
        }
        const CImportSpy<decltype(&recv)> spy(g_recvSlot, ReceiveReset);
        CZyvStringA text;
        CHECK(Outcome(socket.ReadTail(text, code, error)) ==
              "3 getting tail: [receiving data " + port.Text() + "]: Connection was reset by remote machine");
        socket.CloseQuiet();
    }
}

TEST_CASE_FIXTURE(TlsFixture, "a peer that speaks no TLS fails both attempts") {
    const standin::CThread server([&] {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const CLoopbackPeer peer = port.Accept();
            peer.Write("HTTP/1.1 400 Bad Request\r\n\r\n");
            peer.ReadToEnd();
        }
    });
    CHECK(
        Outcome(socket.Connect("127.0.0.1", port.Number(), true, code, error)) ==
        "7 cannot switch to SSL mode: error:0A00010B:SSL routines::wrong version number[a00010b] (error 1)");
    CHECK_FALSE(socket.IsOpen());
}

TEST_CASE_FIXTURE(TlsFixture, "a client's file must hold a certificate and that certificate's key") {
    ServeAs("host");
    const Key key(EVP_RSA_gen(1024));
    const CZyvX509 client = MakeCertificate(key, "client");
    const auto switchWith = [&](const std::string& pem) {
        return Switch("host", folder.Write(L"client.pem", pem));
    };
    CHECK(switchWith(Pem(client) + Pem(key)) == "TLSv1.3");
    CHECK(switchWith(Pem(client) + Pem(Key(EVP_RSA_gen(1024)))) == "2 server private key check failed");
    CHECK(switchWith(Pem(client)) == "5 Failed to parse RSA PEM key");
    CHECK(switchWith(Pem(key)) == "5 Failed to parse PEM certificate");

    const Tls tls(SSL_new(ZyvSslGetContext(true)));
    const CZyvString der(folder.Write(L"c.der", Written([&](BIO* bio) { i2d_X509_bio(bio, client.Get()); })));
    CHECK(ZyvSslUseCertificateFile(tls.Get(), der, SSL_FILETYPE_ASN1, code, error));
    CHECK(Outcome(ZyvSslUseKeyFile(tls.Get(), der, SSL_FILETYPE_ASN1, code, error)) ==
          "5 Failed to parse RSA ASN1 key");
    CHECK(Outcome(ZyvSslUseKeyFile(tls.Get(), der, 9, code, error)) == "5 Bad private key file type");

    CZyvHandle grown(CreateFileW(der, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SetFilePointer(grown.Get(), INT_MAX, nullptr, FILE_BEGIN);
    REQUIRE((SetEndOfFile(grown.Get()) && grown.Close()));
    CHECK(Outcome(ZyvSslUseKeyFile(tls.Get(), der, SSL_FILETYPE_PEM, code, error)) ==
          "5 memory allocation failed");
}

TEST_CASE_FIXTURE(TlsFixture,
                  "a trust file that is missing or holds nothing leaves its reason in the queue") {
    const CZyvHolder<X509_STORE*, X509_STORE_free> store(X509_STORE_new());
    ERR_clear_error();
    CHECK_FALSE(ZyvSslLoadTrustedRoots(store.Get(), folder.PathOf(L"missing.pem").c_str()));
    CHECK_FALSE(ZyvSslLoadTrustedRoots(store.Get(), folder.Write(L"prose.pem", "no certificate").c_str()));
    CHECK(Shown(ZyvSslLastErrorText(true)).find("zyv-ssl-files.cpp(") != std::string::npos);
    CHECK(Shown(ZyvSslErrorQueueText(false)) ==
          "error:05880009:x509 certificate routines::PEM lib[5880009]\n");
}
