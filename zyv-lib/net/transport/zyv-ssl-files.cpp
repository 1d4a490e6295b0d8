/*
 * Reads certificates, revocation lists and RSA keys from disk and hands them to OpenSSL.
 * ZyvSslReadFileBio loads a file whole into a buffer and puts a memory BIO over it, from which
 * OpenSSL's parsers read. Trusted roots go in a circle: ZyvSslLoadTrustedRoots adds a lookup to
 * the store, and OpenSSL calls back into ZyvSslLookupCtrl, which picks the loader for the file
 * type. A client's certificate and key are parsed by two IdentityReader tables and then attached
 * to the SSL object. The lookup method is shared by all stores and made once.
 */
#include "zyv-lib/net/transport/zyv-ssl-files.h"

#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/portable/io/zyv-file.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace {

constexpr ZyvAssertSite kNoDefaultTrustFile{"zyv-ssl", __LINE__};

// The holder frees with a function of one argument, while the stack also needs to be told how to
// free its elements.
void FreeInfoList(STACK_OF(X509_INFO) * list) {
    sk_X509_INFO_pop_free(list, X509_INFO_free);
}

using CZyvInfoList = CZyvHolder<STACK_OF(X509_INFO)*, FreeInfoList>;
using CZyvRsaKey = CZyvHolder<RSA*, RSA_free>;

// Without a callback, OpenSSL would ask for the pass phrase on the host's console.
int GiveNoPassPhrase(char*, int, int, void*) {
    // A negative length tells OpenSSL that there is no pass phrase, so reading an encrypted entry
    // fails.
    return -1;
}

// A file's bytes, as a BIO.
class CFileBio {
public:
    // A failure also raises the given error in OpenSSL's queue.
    bool Open(const CZyvString& path, int library, int reason, CZyvString& error) {
        int code = kZyvNetOk;
        if (ZyvSslReadFileBio(path, m_bio, m_bytes, code, error))
            return true;
        ERR_raise(library, reason);
        return false;
    }

    bool OpenTrustFile(const CZyvString& path) {
        CZyvString ignored;
        return Open(path, ERR_LIB_X509, ERR_R_SYS_LIB, ignored);
    }

    BIO* Get() const { return m_bio.Get(); }

private:
    // Declared before m_bio and so destroyed after it, because the BIO reads from these bytes.
    CZyvStringA m_bytes;
    CZyvBio m_bio;
};

// Both give the number of objects that they added.

int ZyvSslLoadCertCrlFile(X509_STORE* store, const CZyvString& path) {
    CFileBio file;
    if (!file.OpenTrustFile(path))
        return 0;
    const CZyvInfoList entries(PEM_X509_INFO_read_bio(file.Get(), nullptr, GiveNoPassPhrase, nullptr));
    // A file that cannot be parsed and one without entries both count as 0, and both leave an
    // error in the queue for the caller's message.
    const int entryCount = entries ? sk_X509_INFO_num(entries.Get()) : 0;
    if (entryCount == 0)
        ERR_raise(ERR_LIB_X509, ERR_R_PEM_LIB);

    int added = 0;
    for (int index = 0; index < entryCount; ++index) {
        const X509_INFO* entry = sk_X509_INFO_value(entries.Get(), index);
        // One entry can hold a certificate and a list, and each counts: three certificates and one
        // list give 4. An object that the store refuses is left out and the loop goes on. The
        // store takes its own references, so the entries can be freed at the end.
        if (entry->x509 && X509_STORE_add_cert(store, entry->x509))
            ++added;
        if (entry->crl && X509_STORE_add_crl(store, entry->crl))
            ++added;
    }
    return added;
}

int ZyvSslLoadCertFile(X509_STORE* store, const CZyvString& path) {
    CFileBio file;
    if (!file.OpenTrustFile(path))
        return 0;
    // A DER file holds a single certificate, so the result here is 1 or 0.
    const CZyvX509 certificate(d2i_X509_bio(file.Get(), nullptr));
    if (certificate)
        return X509_STORE_add_cert(store, certificate.Get());
    ERR_raise(ERR_LIB_X509, ERR_R_ASN1_LIB);
    return 0;
}

// Made by the first TLS set-up that gets it. Never freed, like the stores that point to it.
X509_LOOKUP_METHOD* g_lookupMethod = nullptr;

// Null when memory runs out; ZyvSslLoadTrustedRoots then tries again at its next call.
X509_LOOKUP_METHOD* MakeLookupMethod() {
    X509_LOOKUP_METHOD* method = X509_LOOKUP_meth_new("Load file into cache (zyv-lib)");
    if (method)
        X509_LOOKUP_meth_set_ctrl(method, ZyvSslLookupCtrl);
    return method;
}

// How one half of a client's identity is read.
template <typename Object>
struct IdentityReader {
    // The instances below fill these fields by position, so their order must match. Both parsers
    // give a new object, or null on failure.
    Object* (*readDer)(BIO*, Object**);
    Object* (*readPem)(BIO*, Object**, pem_password_cb*, void*);
    const wchar_t* badDer;
    const wchar_t* badPem;
    const wchar_t* badType;

    // The caller owns the result. Null is a failure.
    Object* Read(const CZyvString& path, int fileType, CZyvString& error) const {
        CFileBio file;
        if (!file.Open(path, ERR_LIB_SSL, ERR_R_BUF_LIB, error))
            return nullptr;
        // Passes the object through unchanged. A null also puts the reason into OpenSSL's queue
        // and the text into error, so a parse failure and a bad file type are reported alike.
        const auto check = [&error](Object* object, int reason, const wchar_t* text) {
            if (!object) {
                ERR_raise(ERR_LIB_SSL, reason);
                error = text;
            }
            return object;
        };
        switch (fileType) {
        case SSL_FILETYPE_ASN1: return check(readDer(file.Get(), nullptr), ERR_R_ASN1_LIB, badDer);
        case SSL_FILETYPE_PEM:
            return check(readPem(file.Get(), nullptr, GiveNoPassPhrase, nullptr), ERR_R_PEM_LIB, badPem);
        default: return check(nullptr, SSL_R_BAD_SSL_FILETYPE, badType);
        }
    }
};

constexpr IdentityReader<X509> kCertificateReader{
    d2i_X509_bio, PEM_read_bio_X509, L"Failed to parse ASN1 certificate", L"Failed to parse PEM certificate",
    L"Bad certificate file type"};
constexpr IdentityReader<RSA> kKeyReader{d2i_RSAPrivateKey_bio, PEM_read_bio_RSAPrivateKey,
                                         L"Failed to parse RSA ASN1 key", L"Failed to parse RSA PEM key",
                                         L"Bad private key file type"};

// An error code packs a library and a reason. Both are compared, since reason numbers are only
// unique within one library.
bool IsKeyMismatch(unsigned long sslError) {
    return ERR_GET_LIB(sslError) == ERR_LIB_X509 && ERR_GET_REASON(sslError) == X509_R_KEY_VALUES_MISMATCH;
}

} // namespace

bool ZyvSslReadFileBio(const CZyvString& path, CZyvBio& bio, CZyvStringA& buffer, int& code,
                       CZyvString& error) {
    constexpr wchar_t kNoMemory[] = L"memory allocation failed";
    CZyvFileHandle file;
    int64_t size = 0;
    if (!ZyvOpenFileForRead(path, file, code, error) || !file.GetSize(size, code, error))
        return false;

    // Buffer and BIO lengths are ints, so a file of 3 GB, say, is turned down here in the same way
    // as a failed allocation.
    char* bytes = size <= INT_MAX ? buffer.GetBuffer(static_cast<int>(size)) : nullptr;
    if (!bytes)
        return ZyvNetFail(code, error, kZyvNetBadInput, kNoMemory);
    DWORD count = 0;
    if (!file.Read(bytes, static_cast<DWORD>(size), count, code, error))
        return false;
    // The length is the count that was really read, not the size asked for earlier; the file may
    // have shrunk in between. The BIO below takes its length from this.
    buffer.ReleaseBuffer(static_cast<int>(count));

    bio.Reset(BIO_new_mem_buf(buffer.GetString(), buffer.GetLength()));
    if (!bio)
        return ZyvNetFail(code, error, kZyvNetBadInput, kNoMemory);
    // With 0, running out of bytes reads as the end of the file, not as a request to try again
    // later.
    BIO_set_mem_eof_return(bio.Get(), 0);
    return true;
}

bool ZyvSslLoadTrustedRoots(X509_STORE* store, const CZyvString& path) {
    if (!g_lookupMethod)
        g_lookupMethod = MakeLookupMethod();
    X509_LOOKUP* lookup = g_lookupMethod ? X509_STORE_add_lookup(store, g_lookupMethod) : nullptr;
    // The wide path travels as a const char* only to fit OpenSSL's signature, and ZyvSslLookupCtrl
    // casts it back. Passing a real narrow string here would be misread there.
    return lookup &&
           X509_LOOKUP_ctrl(lookup, X509_L_FILE_LOAD, reinterpret_cast<const char*>(path.GetString()),
                            X509_FILETYPE_PEM, nullptr) == 1;
}

int ZyvSslLookupCtrl(X509_LOOKUP* lookup, int command, const char* argument, long fileType, char**) {
    if (command != X509_L_FILE_LOAD || !ZyvVerify(fileType != X509_FILETYPE_DEFAULT, kNoDefaultTrustFile))
        return 0;
    const auto load = fileType == X509_FILETYPE_PEM ? ZyvSslLoadCertCrlFile : ZyvSslLoadCertFile;
    // Turns the number of added objects into 1 or 0, as ZyvSslLoadTrustedRoots compares with 1: a
    // file with 140 certificates gives 1, and one that added nothing gives 0.
    return load(X509_LOOKUP_get_store(lookup), reinterpret_cast<const wchar_t*>(argument)) != 0;
}

bool ZyvSslUseCertificateFile(SSL* ssl, const CZyvString& path, int fileType, int& code, CZyvString& error) {
    const CZyvX509 certificate(kCertificateReader.Read(path, fileType, error));
    if (!certificate)
        return ZyvNetFail(code, error, kZyvNetBadInput, error);
    // The SSL object takes its own reference, so the holder may release the certificate on return.
    return SSL_use_certificate(ssl, certificate.Get()) > 0 ||
           ZyvNetFail(code, error, kZyvNetBadInput, L"SSL_use_certificate() failed");
}

bool ZyvSslUseKeyFile(SSL* ssl, const CZyvString& path, int fileType, int& code, CZyvString& error) {
    // A key that does not fit the certificate still counts as success here, so the caller has to
    // run SSL_check_private_key afterwards. The mismatch stays in the queue, because it is only
    // peeked at.
    const CZyvRsaKey key(kKeyReader.Read(path, fileType, error));
    if (!key)
        return ZyvNetFail(code, error, kZyvNetBadInput, error);
    // OpenSSL already turns down another certificate's key here. That is SSL_check_private_key's to report.
    return SSL_use_RSAPrivateKey(ssl, key.Get()) > 0 || IsKeyMismatch(ERR_peek_last_error()) ||
           ZyvNetFail(code, error, kZyvNetBadInput, L"SSL_use_RSAPrivateKey() failed");
}
