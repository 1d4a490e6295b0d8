// Certificates and keys from files. They are read with the library's file functions, so wide paths work.
// A file type is SSL_FILETYPE_PEM or SSL_FILETYPE_ASN1.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <openssl/ssl.h>

using CZyvBio = CZyvHolder<BIO*, BIO_free>;
using CZyvX509 = CZyvHolder<X509*, X509_free>;

// `bio` reads from `buffer`, which must outlive it unchanged.
bool ZyvSslReadFileBio(const CZyvString& path, CZyvBio& bio, CZyvStringA& buffer, int& code,
                       CZyvString& error);

// Adds all certificates and revocation lists of a PEM file. OpenSSL's error queue tells why it failed.
// Under the TLS set-up lock only.
bool ZyvSslLoadTrustedRoots(X509_STORE* store, const CZyvString& path);

// The control function of our lookup method. It knows X509_L_FILE_LOAD only, whose argument is a wide path.
int ZyvSslLookupCtrl(X509_LOOKUP* lookup, int command, const char* argument, long fileType, char** result);

bool ZyvSslUseCertificateFile(SSL* ssl, const CZyvString& path, int fileType, int& code, CZyvString& error);
// An RSA key that needs no pass phrase. Whether it fits the certificate, SSL_check_private_key tells.
bool ZyvSslUseKeyFile(SSL* ssl, const CZyvString& path, int fileType, int& code, CZyvString& error);
