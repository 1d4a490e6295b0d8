/*
 * Sets up two TLS client contexts for the whole process and judges a server after the handshake.
 * ZyvSslInit builds both under a lock and loads cacert.pem into each; it must succeed before
 * ZyvSslGetContext has anything to hand out. Both contexts start at TLS 1.2, and the one for the
 * second attempt also ends there. Once a connection has shaken hands, ZyvSslCheckServer looks at
 * the chain's verdict first and then at the name. A mark left on the SSL object during the
 * handshake lets ZyvSslWasCertificateAsked tell whether the server wanted a client certificate.
 */
#include "zyv-lib/net/transport/zyv-ssl.h"

#include "zyv-lib/net/transport/zyv-ssl-error.h"
#include "zyv-lib/net/transport/zyv-ssl-files.h"
#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/net/zyv-progress.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/windows/ZyvLocks.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <openssl/rand.h>

namespace {

using CZyvSslContext = CZyvHolder<SSL_CTX*, SSL_CTX_free>;

constexpr ZyvAssertSite kHalfInitialized{"zyv-ssl", __LINE__};
// OpenSSL takes 0 as no upper limit, up to the newest version it supports.
constexpr int kNewestVersion = 0;
constexpr size_t kMaxCommonNameLength = 255;
constexpr size_t kMinWildcardLength = 6;

CZyvCritSec g_csSetUp;
// Never freed: the library is not there to be called while the process ends.
SSL_CTX* g_pFirstContext = nullptr;
SSL_CTX* g_pSecondContext = nullptr;

// Any value but null: OpenSSL calls this only when the connection has no certificate of its own to give.
char g_certificateAsked;

// Returning 0 lets the handshake go on without a certificate. The mark is known by its address;
// its content does not matter.
int OfferNoCertificate(SSL* ssl, X509**, EVP_PKEY**) {
    SSL_set_app_data(ssl, &g_certificateAsked);
    return 0;
}

CZyvSslContext MakeContext(int maxVersion) {
    CZyvSslContext context(SSL_CTX_new(TLS_client_method()));
    if (context) {
        SSL_CTX_set_min_proto_version(context.Get(), TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(context.Get(), maxVersion);
        // Many servers just close the socket.
        SSL_CTX_set_options(context.Get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
        SSL_CTX_set_client_cert_cb(context.Get(), OfferNoCertificate);
    }
    return context;
}

bool TrustInstalledRoots(SSL_CTX* context, CZyvString& error) {
    CZyvString path = ZyvGetExeFolder() + L"\\cacert.pem";
    ZyvSlashesToBackslashes(path);
    if (ZyvSslLoadTrustedRoots(SSL_CTX_get_cert_store(context), path))
        return true;
    error.Format(L"SSL: Cannot load trusted root certificates from '%s': %s", path.GetString(),
                 ZyvSslErrorQueueText(true).GetString());
    return false;
}

// All its bytes, zeros included; empty when there is none.
CZyvStringA GetFirstCommonName(const X509* certificate) {
    // The search starts after index -1, at the front, so of several common names the first one
    // counts. The length is passed along because stopping at a zero byte would hide the rest from
    // ZyvSslNameMatchesHost, which refuses such names.
    const X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0)
        return {};
    const ASN1_STRING* name = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    return CZyvStringA(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name)), ASN1_STRING_length(name));
}

// The second dot keeps a wildcard from covering a whole top-level domain: "*.a.bc", with 6
// characters, is the shortest that passes, while "*.local" has no dot after the first and fails.
bool IsWildcard(std::string_view name) {
    return name.size() >= kMinWildcardLength && name.starts_with("*.") && name.find('.', 2) != name.npos;
}

} // namespace

bool ZyvSslInit(CZyvProgressCallback* callback, int& code, CZyvString& error) {
    CZyvCritSecLock lock(g_csSetUp);
    // The second context is stored last, so when it is set the first one is ready as well.
    if (g_pSecondContext) {
        error = L"SSL Library already initialized";
        return true;
    }

    // An exit handler would outlive this DLL. A configuration file could weaken our contexts; unless told not
    // to, OpenSSL reads the one that OPENSSL_CONF names, or one at a path that any user may create.
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_LOAD_SSL_STRINGS |
                         OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                     nullptr);
    RAND_poll();
    ZyvVerify(!g_pFirstContext, kHalfInitialized);

    CZyvSslContext first = MakeContext(kNewestVersion);
    CZyvSslContext second = MakeContext(TLS1_2_VERSION);
    if (!first || !second)
        return ZyvNetFail(code, error, kZyvNetNoTlsMemory, L"SSL: Not enough memory for context");

    // Missing roots do not fail the set-up. The contexts are still put to use, but
    // ZyvSslCheckServer then turns servers down, as their chains lead to no trusted root. Both
    // contexts load the same file, so one log entry is enough.
    if (!TrustInstalledRoots(second.Get(), error))
        ZyvLogTo(callback, kZyvLogInfo, error);
    TrustInstalledRoots(first.Get(), error);
    // Detach gives up the holders' ownership; until here an early return frees whichever context
    // was made.
    g_pFirstContext = first.Detach();
    g_pSecondContext = second.Detach();
    return true;
}

bool ZyvSslWasCertificateAsked(const SSL* ssl) {
    return ssl && SSL_get_app_data(ssl) == &g_certificateAsked;
}

SSL_CTX* ZyvSslGetContext(bool bFirstAttempt) {
    return bFirstAttempt ? g_pFirstContext : g_pSecondContext;
}

bool ZyvSslCheckServer(const SSL* ssl, const CZyvStringA& host, CZyvString& error) {
    // The verdict is also X509_V_OK when the server sent no certificate at all, so the null check
    // below is needed besides this one.
    if (const long verdict = SSL_get_verify_result(ssl); verdict != X509_V_OK) {
        error.Format(L"No Certificate or it does not verify (error %d): %S", verdict,
                     X509_verify_cert_error_string(verdict));
        return false;
    }
    const X509* certificate = SSL_get0_peer_certificate(ssl);
    if (!certificate)
        return ZyvFail(error, L"Cannot get server certificate");
    const CZyvStringA name = GetFirstCommonName(certificate);
    if (ZyvSslNameMatchesHost(name.View(), host))
        return true;
    error.Format(L"Name in certificate '%S' doesn't match server name '%S'",
                 name.Left(kMaxCommonNameLength).GetString(), host.GetString());
    return false;
}

bool ZyvSslNameMatchesHost(std::string_view commonName, const CZyvStringA& host) {
    if (commonName.empty() || commonName.size() > kMaxCommonNameLength ||
        commonName.find('\0') != commonName.npos)
        return false;
    // The views below point into these two lowered copies, which must live until the comparison is
    // done.
    CZyvStringA lowerName(commonName);
    CZyvStringA lowerHost = host;
    const std::string_view name = lowerName.MakeLower().View();
    const std::string_view server = lowerHost.MakeLower().View();
    return IsWildcard(name) ? server.ends_with(name.substr(1)) : server == name;
}
