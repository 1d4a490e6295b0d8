// The process-wide TLS set-up, and the check of a server's identity.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <openssl/ssl.h>

#include <string_view>

class CZyvProgressCallback;

// Makes the two client contexts, once, trusting the roots in "cacert.pem" beside the process's executable.
// Without that file it still succeeds, and no server will verify. It writes `error` also when it succeeds.
// Safe from any thread; the callback may be null.
bool ZyvSslInit(CZyvProgressCallback* callback, int& code, CZyvString& error);

// After ZyvSslInit. The first attempt's context negotiates TLS 1.2 or later, the other is held to TLS 1.2.
SSL_CTX* ZyvSslGetContext(bool bFirstAttempt);

// Whether the server asked for a client certificate that the connection did not have.
bool ZyvSslWasCertificateAsked(const SSL* ssl);

// After the handshake: the certificate must verify, and its first common name must match the host.
bool ZyvSslCheckServer(const SSL* ssl, const CZyvStringA& host, CZyvString& error);

// Ignores case. "*.a.example" matches every host under a.example, however deep; "*.example" is no wildcard.
bool ZyvSslNameMatchesHost(std::string_view commonName, const CZyvStringA& host);
