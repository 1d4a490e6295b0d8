#pragma once

#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/portable/text/zyv-string.h"

#include <winsock2.h>

#include <cstdint>
#include <memory>
#include <string_view>

class CZyvProgressCallback;
struct ssl_st;

// Starts WinSock for the rest of the process's life. After a failure the next call tries again.
bool ZyvSocketStartup(int& code, CZyvString& error);

// True for every host text that begins with "10.", "172." or "192.168.".
bool ZyvIsPrivateAddress(const CZyvStringA& host);

// A buffered TCP connection over IPv4, plain or with TLS. For one thread at a time.
// A failed send and a failed plain receive close it; after a failed TLS read the caller does.
class CZyvSocket {
public:
    static constexpr int kBufferSize = 32768;
    static constexpr int kMaxLineLength = 32768;
    static constexpr int kDefaultIoTimeout = 90;

    CZyvSocket();
    CZyvSocket(const CZyvSocket&) = delete;
    CZyvSocket& operator=(const CZyvSocket&) = delete;
    ~CZyvSocket();

    // Settings. They outlast Close, and the time-outs (in seconds) take effect at the next Connect.

    // Not owned; may be null.
    void SetProgressCallback(CZyvProgressCallback* callback) { m_callback = callback; }
    // One PEM file with a certificate and its RSA key; empty for none.
    void SetClientCertificateFile(const CZyvString& path) { m_clientCertificateFile = path; }
    // With 0, a connect takes as long as the system lets it.
    void SetConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    void SetIoTimeout(int seconds) { m_ioTimeout = seconds; }
    // From now on, whatever needs the network fails with "stopped by user".
    void Stop() { m_bStopped = true; }
    bool IsStopped() const { return m_bStopped; }

    // Closes the socket and restores the settings' defaults, but keeps the client certificate file.
    void Reset(bool bClearStop);

    // Connecting.

    // Closes what is open. When the switch to TLS fails, it connects again for the second attempt.
    bool Connect(const CZyvStringA& host, int port, bool bUseTls, int& code, CZyvString& error);

    // Shakes hands on a connected socket and checks that the certificate is trusted and names `host`, which
    // through a tunnel is not the peer. The first attempt offers TLS 1.2 and later, the second only TLS 1.2.
    // After a failure the caller closes the socket.
    bool SwitchToSsl(const CZyvStringA& host, bool bFirstAttempt, const CZyvString& clientCertificateFile,
                     int& code, CZyvString& error);

    // Always true; unless bQuiet, code and text still tell what went wrong. Unflushed bytes are dropped.
    bool Close(bool bQuiet, int& code, CZyvString& error);
    void CloseQuiet();

    bool IsOpen() const { return m_socket != INVALID_SOCKET; }
    bool IsTls() const { return m_bTls; }
    // The peer's dotted address.
    const CZyvStringA& GetAddressText() const { return m_addressText; }
    // "host:port"
    CZyvString GetPeerText() const;

    // Receiving. That the peer has closed is no failure: it sets bClosed.

    bool ReceiveByte(char& byte, bool& bClosed, int& code, CZyvString& error);
    // Between 1 and maxCount bytes, or none with bClosed. They lie in the socket's own buffer, and are valid
    // until the next receive.
    bool ReceiveBlock(int64_t maxCount, std::string_view& block, bool& bClosed, int& code, CZyvString& error);
    // Without its CR and LF. Whatever the result, `line` holds what was read.
    bool ReadLine(CZyvStringA& line, bool& bClosed, int& code, CZyvString& error);
    // Appends all that comes until the peer closes, within the limits of ZyvAppendReceived.
    bool ReadTail(CZyvStringA& text, int& code, CZyvString& error);
    // Whether the peer has sent bytes that were not read yet: in our buffer, in the TLS layer, or arrived
    // in the system's buffer by now. Never blocks.
    bool HasUnreadBytes();
    // Says that an answer has ended here, so that whatever comes after it on this connection was not asked
    // for. A new connection or TLS session has ended none yet.
    void EndAnswer() { m_bAnswerEnded = true; }
    // Whether bytes came after the last answer's end: taken for the next answer, they would be believed.
    // What a server sends before its first answer, such as a refusal after the handshake, is left for the
    // request to meet. Never blocks.
    bool HasBytesPastAnswer() { return m_bAnswerEnded && HasUnreadBytes(); }

    // Sending. Received bytes that were not read yet stay for the next receive.

    // Unbuffered. The count must not be 0.
    bool Send(const void* bytes, int count, int& code, CZyvString& error);
    // Buffered until Flush. A callback with a positive multiplier hears of each full buffer.
    bool PutByte(char byte, int& code, CZyvString& error);
    bool WriteBytes(const void* bytes, int count, int& code, CZyvString& error);
    bool WriteString(const CZyvStringA& text, int& code, CZyvString& error);
    bool Flush(int& code, CZyvString& error);

private:
    struct SslDeleter {
        void operator()(ssl_st* ssl) const;
    };

    bool ConnectPlain(const CZyvStringA& host, int port, int& code, CZyvString& error);
    bool Resolve(int& code, CZyvString& error);
    bool ConnectBlocking(int& code, CZyvString& error);
    bool ConnectWithTimeout(int& code, CZyvString& error);
    bool AwaitConnection(int& code, CZyvString& error);
    void SetOptions();
    void ForgetConnection();
    // Words a WinSock error, closes the socket and gives false.
    bool Abort(int socketError, const char* what, int& code, CZyvString& error);

    // Leaves the buffer empty when the peer has closed.
    bool Refill(int& code, CZyvString& error);
    bool ReceivePlain(int& code, CZyvString& error);
    bool ReceiveTls(int& code, CZyvString& error);
    bool HasUnreadTlsData(bool bRecordsWaiting);

    bool CheckNotStopped(int& code, CZyvString& error) const;
    bool ReportsProgress() const;
    bool MakeRoom(int& code, CZyvString& error);
    bool SendPartOfWrite(const char* bytes, int count, int& code, CZyvString& error);
    bool SendPlain(const char* bytes, int count, int& code, CZyvString& error);
    bool SendTls(const char* bytes, int count, int& code, CZyvString& error);
    // Under TLS 1.3 a server that demands a certificate says so only after the handshake, when it drops us.
    bool IsCertificateRefusal() const;
    bool ReadCertificateRefusal();
    void EndTls();

    SOCKET m_socket = INVALID_SOCKET;
    CZyvStringA m_peerName;
    CZyvStringA m_addressText;
    int m_port = 0;
    bool m_bTls = false;
    std::unique_ptr<ssl_st, SslDeleter> m_ssl;
    bool m_bHeardOverTls = false; // the peer has sent data since the handshake
    bool m_bAnswerEnded = false;  // since the connection or its TLS session began
    sockaddr_in m_address = {};

    // Large, so that a fast download takes few system calls; and therefore not on the stack with the rest.
    static constexpr int kReceiveBufferSize = 8 * kBufferSize;
    const std::unique_ptr<char[]> m_receiveBuffer =
        std::make_unique_for_overwrite<char[]>(kReceiveBufferSize);
    int m_receiveLength = 0;
    int m_readPosition = 0;

    char m_sendBuffer[kBufferSize];
    int m_sendLength = 0;
    int m_takenCount = 0; // of the current write

    CZyvProgressCallback* m_callback = nullptr;
    CZyvString m_clientCertificateFile;
    int m_connectTimeout = 0;
    int m_ioTimeout = kDefaultIoTimeout;
    bool m_bStopped = false;
};
