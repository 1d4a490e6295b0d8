// A socket's TLS connection.
#include "zyv-lib/net/transport/zyv-socket-error.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/net/transport/zyv-ssl-error.h"
#include "zyv-lib/net/transport/zyv-ssl-files.h"
#include "zyv-lib/net/transport/zyv-ssl.h"

#include <openssl/err.h>

namespace {

constexpr wchar_t kNoTlsConnection[] = L"SSL not initialized";
constexpr wchar_t kCertificateRequired[] = L"Client certificate is required for this connection";

// What a call's result means is read from both of these, so they must hold nothing older.
void ClearErrors() {
    ERR_clear_error();
    WSASetLastError(0);
}

bool UseClientCertificate(SSL* ssl, const CZyvString& path, int& code, CZyvString& error) {
    if (!ZyvSslUseCertificateFile(ssl, path, SSL_FILETYPE_PEM, code, error) ||
        !ZyvSslUseKeyFile(ssl, path, SSL_FILETYPE_PEM, code, error))
        return false;
    return SSL_check_private_key(ssl) ||
           ZyvNetFail(code, error, kZyvNetServerAuth, L"server private key check failed");
}

bool ShakeHands(SSL* ssl, SOCKET socket, int& code, CZyvString& error) {
    BIO* bio = BIO_new_socket(static_cast<int>(socket), BIO_NOCLOSE);
    if (!bio)
        return ZyvNetFail(code, error, kZyvNetBadInput, L"cannot init BIO for socket");
    SSL_set_bio(ssl, bio, bio);

    ClearErrors();
    const int result = SSL_connect(ssl);
    if (result > 0)
        return true;
    const int reason = SSL_get_error(ssl, result);
    if (reason == SSL_ERROR_WANT_X509_LOOKUP)
        return ZyvNetFail(code, error, kZyvNetServerAuth, kCertificateRequired);
    return ZyvNetFail(code, error, kZyvNetProtocol, L"cannot switch to SSL mode: %s (error %d)",
                      ZyvSslLastErrorText(false).GetString(), reason);
}

CZyvString DescribeWriteFailure(int reason) {
    switch (reason) {
    case SSL_ERROR_NONE: return L"Bad error code SSL_ERROR_NONE, written wrong number of chars";
    case SSL_ERROR_SYSCALL:
    case SSL_ERROR_ZERO_RETURN:
        return L"server closed connection when we were writing to it: " + ZyvSslLastErrorText(false);
    default: return L"SSL write error: " + ZyvSslLastErrorText(false);
    }
}

} // namespace

void CZyvSocket::SslDeleter::operator()(ssl_st* ssl) const {
    SSL_free(ssl);
}

bool CZyvSocket::SwitchToSsl(const CZyvStringA& host, bool bFirstAttempt,
                             const CZyvString& clientCertificateFile, int& code, CZyvString& error) {
    if (!ZyvSslInit(m_callback, code, error))
        return false;
    // Whatever came before the handshake is not the server's word, and must not be read as if it were.
    m_receiveLength = m_readPosition = 0;

    m_ssl.reset(SSL_new(ZyvSslGetContext(bFirstAttempt)));
    m_bHeardOverTls = m_bAnswerEnded = false;
    if (!m_ssl)
        return ZyvNetFail(code, error, kZyvNetBadInput, L"cannot start SSL session");
    if (!clientCertificateFile.IsEmpty() &&
        !UseClientCertificate(m_ssl.get(), clientCertificateFile, code, error))
        return false;
    if (!ShakeHands(m_ssl.get(), m_socket, code, error))
        return false;
    if (!ZyvSslCheckServer(m_ssl.get(), host, error)) {
        code = kZyvNetServerAuth;
        return false;
    }
    m_bTls = true;
    return true;
}

bool CZyvSocket::HasUnreadBytes() {
    if (m_readPosition < m_receiveLength)
        return true;
    u_long waiting = 0;
    if (!IsOpen() || ioctlsocket(m_socket, FIONREAD, &waiting) != 0)
        return false;
    return m_bTls ? HasUnreadTlsData(waiting > 0) : waiting > 0;
}

// What waits in the system's buffer may be a record without data, such as a session ticket: only reading it
// tells. That must not block, since a server that has said nothing is not waited for.
bool CZyvSocket::HasUnreadTlsData(bool bRecordsWaiting) {
    if (!m_ssl || SSL_pending(m_ssl.get()) > 0)
        return true;
    if (!bRecordsWaiting)
        return false;
    u_long nonBlocking = 1;
    if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0)
        return true;
    ClearErrors();
    char byte;
    const int count = SSL_peek(m_ssl.get(), &byte, 1);
    // Data, the peer's close and a broken record all end the connection's use.
    const bool bNothingYet = count <= 0 && SSL_get_error(m_ssl.get(), count) == SSL_ERROR_WANT_READ;
    ERR_clear_error();
    nonBlocking = 0;
    return ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0 || !bNothingYet;
}

bool CZyvSocket::ReceiveTls(int& code, CZyvString& error) {
    if (!m_ssl)
        return ZyvNetFail(code, error, kZyvNetBadInput, kNoTlsConnection);
    ClearErrors();
    const int count = SSL_read(m_ssl.get(), m_receiveBuffer.get(), kReceiveBufferSize);
    const int socketError = WSAGetLastError();

    const int reason = SSL_get_error(m_ssl.get(), count);
    if (reason == SSL_ERROR_NONE) {
        m_receiveLength = count;
        m_bHeardOverTls = true;
        return true;
    }
    if (reason == SSL_ERROR_ZERO_RETURN || (reason == SSL_ERROR_SYSCALL && socketError == 0))
        return true;
    if (reason == SSL_ERROR_WANT_X509_LOOKUP || (reason == SSL_ERROR_SSL && IsCertificateRefusal()))
        return ZyvNetFail(code, error, kZyvNetProtocol, kCertificateRequired);
    if (reason == SSL_ERROR_SYSCALL)
        // A reset is no close: taking it so would pass a cut body off as whole.
        return ZyvSocketErrorText(socketError, "receiving data", GetPeerText(), code, error);
    return ZyvNetFail(code, error, kZyvNetConnection, L"SSL read error: " + ZyvSslLastErrorText(false));
}

bool CZyvSocket::SendTls(const char* bytes, int count, int& code, CZyvString& error) {
    if (!m_ssl)
        return ZyvNetFail(code, error, kZyvNetBadInput, kNoTlsConnection);
    ClearErrors();
    const int written = SSL_write(m_ssl.get(), bytes, count);
    if (written == count)
        return true;
    const CZyvString text = DescribeWriteFailure(SSL_get_error(m_ssl.get(), written));
    const bool bNoCertificate = ReadCertificateRefusal();
    CloseQuiet();
    if (bNoCertificate)
        return ZyvNetFail(code, error, kZyvNetProtocol, kCertificateRequired);
    return ZyvNetFail(code, error, kZyvNetConnection, text);
}

// A server that asked for a certificate may go on without one; only its alert tells that it would not.
bool CZyvSocket::IsCertificateRefusal() const {
    return !m_bHeardOverTls && ZyvSslWasCertificateAsked(m_ssl.get()) &&
           ERR_GET_REASON(ERR_peek_error()) == SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED;
}

// A write fails when the server has hung up already; its alert, if it sent one, waits to be read. The
// socket is closed next, so it need not block again: a server that has said nothing is not waited for.
bool CZyvSocket::ReadCertificateRefusal() {
    u_long nonBlocking = 1;
    if (m_bHeardOverTls || !ZyvSslWasCertificateAsked(m_ssl.get()) ||
        ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0)
        return false;
    ClearErrors();
    char byte;
    const int count = SSL_read(m_ssl.get(), &byte, 1);
    return SSL_get_error(m_ssl.get(), count) == SSL_ERROR_SSL && IsCertificateRefusal();
}

void CZyvSocket::EndTls() {
    if (!m_ssl)
        return;
    if (SSL_shutdown(m_ssl.get()) < 0)
        ERR_clear_error();
    m_ssl.reset();
    // The thread is the host's, and nothing tells OpenSSL when it ends.
    OPENSSL_thread_stop();
}
