#include "tests/support/web/scripted-server.h"

#include <openssl/ssl.h>

#include <algorithm>

namespace {

constexpr size_t kBlockSize = 0x10000;
constexpr int kFloodBlocks = 768;
// However long a test waits for the server, it gives up after this.
constexpr DWORD kPatience = 20'000;
constexpr LONG kManyWaiters = 1000;

CZyvHandle MakeCounter() {
    return CZyvHandle(CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr));
}

bool AwaitCount(const CZyvHandle& counter) {
    return WaitForSingleObject(counter.Get(), kPatience) == WAIT_OBJECT_0;
}

// False once the bell has rung.
bool AwaitInput(SOCKET socket, SOCKET bell) {
    fd_set readable = {2, {socket, bell}};
    return select(0, &readable, nullptr, nullptr, nullptr) > 0 && !FD_ISSET(bell, &readable);
}

// One client. Each operation is false once the client has gone.
class CConnection {
public:
    // `handshakesFailed` counts this connection's failed handshake, if it has one.
    CConnection(SOCKET socket, SOCKET bell, HANDLE handshakesFailed)
        : m_socket(socket), m_bell(bell), m_handshakesFailed(handshakesFailed) {}

    bool StartTls(const std::string& certificate,
                  ClientCertificate clientCertificate = ClientCertificate::kNone) {
        const CZyvHolder<SSL_CTX*, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
        m_ssl.Reset(SSL_new(context.Get()));
        if (clientCertificate == ClientCertificate::kAsked)
            SSL_set_verify(m_ssl.Get(), SSL_VERIFY_PEER, nullptr);
        if (clientCertificate == ClientCertificate::kDemanded)
            SSL_set_verify(m_ssl.Get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        return SSL_use_certificate_file(m_ssl.Get(), certificate.c_str(), SSL_FILETYPE_PEM) == 1 &&
               SSL_use_PrivateKey_file(m_ssl.Get(), certificate.c_str(), SSL_FILETYPE_PEM) == 1 &&
               SSL_set_fd(m_ssl.Get(), static_cast<int>(m_socket.Get())) == 1 && Accept();
    }

    bool ReadHead(ReceivedRequest& request) {
        constexpr std::string_view kEnd = "\r\n\r\n";
        while (m_unread.find(kEnd) == m_unread.npos) {
            if (!ReceiveMore())
                return false;
        }
        request.head = Take(m_unread.find(kEnd) + kEnd.size());
        request.tlsVersion = m_ssl ? SSL_get_version(m_ssl.Get()) : "";
        return true;
    }

    bool ReadBody(ReceivedRequest& request) {
        const size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        while (m_unread.size() < length) {
            if (!ReceiveMore())
                return false;
        }
        request.body = Take(length);
        return true;
    }

    // True when the connection is to carry another request.
    bool Perform(const Reply& reply, const std::string& certificate, ClientCertificate clientCertificate) {
        if (!Send(reply.bytes))
            return false;
        switch (reply.then) {
        case Then::kReadNext: return true;
        case Then::kStartTls: return StartTls(certificate, clientCertificate);
        case Then::kClose: break;
        case Then::kReset: ResetOnClose(); break;
        case Then::kFlood: Flood(); break;
        }
        return false;
    }

    // A record without data is sent at once, not with the next write. False when it could not be sent.
    bool SendLate(Late late) {
        switch (late) {
        case Late::kNothing: return true;
        case Late::kTicket:
            return SSL_new_session_ticket(m_ssl.Get()) == 1 && SSL_do_handshake(m_ssl.Get()) == 1;
        case Late::kKeyUpdate:
            return SSL_key_update(m_ssl.Get(), SSL_KEY_UPDATE_REQUESTED) == 1 &&
                   SSL_do_handshake(m_ssl.Get()) == 1;
        case Late::kAnswer: return Send(Ok("fake").bytes);
        }
        return false;
    }

private:
    bool Accept() {
        if (SSL_accept(m_ssl.Get()) == 1)
            return true;
        ReleaseSemaphore(m_handshakesFailed, 1, nullptr);
        return false;
    }

    bool ReceiveMore() {
        if (!AwaitInput(m_socket.Get(), m_bell))
            return false;
        char block[kBlockSize]; // larger than a TLS record, so that OpenSSL keeps nothing back
        const int count =
            m_ssl ? SSL_read(m_ssl.Get(), block, sizeof block) : recv(m_socket.Get(), block, sizeof block, 0);
        m_unread.append(block, std::max(count, 0));
        return count > 0;
    }

    std::string Take(size_t count) {
        std::string taken = m_unread.substr(0, count);
        m_unread.erase(0, count);
        return taken;
    }

    bool Send(const std::string& bytes) {
        const int count = static_cast<int>(bytes.size());
        return count == 0 || count == (m_ssl ? SSL_write(m_ssl.Get(), bytes.data(), count)
                                             : send(m_socket.Get(), bytes.data(), count, 0));
    }

    void Flood() {
        const std::string chunk = "10000\r\n" + std::string(kBlockSize, 'x') + "\r\n";
        for (int count = 0; count < kFloodBlocks && Send(chunk); ++count) {
        }
    }

    void ResetOnClose() {
        const linger none = {1, 0};
        setsockopt(m_socket.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&none), sizeof none);
    }

    CLoopbackPeer m_socket;
    SOCKET m_bell;
    HANDLE m_handshakesFailed;
    CZyvHolder<SSL*, SSL_free> m_ssl;
    std::string m_unread;
};

} // namespace

Reply Answer(const std::string& status, const std::string& lines, const std::string& body) {
    return {"HTTP/1.1 " + status + "\r\n" + lines + "Content-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body};
}

std::string ReceivedRequest::Header(const std::string& name) const {
    const std::string lead = "\r\n" + name + ": ";
    const size_t at = head.find(lead);
    if (at == head.npos)
        return {};
    const size_t start = at + lead.size();
    return head.substr(start, head.find("\r\n", start) - start);
}

CScriptedServer::CScriptedServer(std::vector<Reply> script, const std::string& host)
    : m_port(true, host), m_lateAllowed(MakeCounter()), m_lateSent(MakeCounter()),
      m_handshakesFailed(MakeCounter()), m_script(std::move(script)) {
    m_acceptor.emplace([this] { Accept(); });
}

CScriptedServer::~CScriptedServer() {
    const CLoopbackPeer ringer = m_bell.Connect();
    ReleaseSemaphore(m_lateAllowed.Get(), kManyWaiters, nullptr);
    m_acceptor.reset();
    m_workers.clear();
}

void CScriptedServer::Play(std::vector<Reply> script) {
    CZyvCritSecLock lock(m_lock);
    m_script = std::move(script);
    m_requests.clear();
}

std::string CScriptedServer::Url(const std::string& target) const {
    return (m_tlsFromConnection ? "https://" : "http://") + HostAndPort() + target;
}

std::vector<ReceivedRequest> CScriptedServer::Requests() {
    CZyvCritSecLock lock(m_lock);
    return m_requests;
}

int CScriptedServer::Connections() {
    CZyvCritSecLock lock(m_lock);
    return m_connections;
}

bool CScriptedServer::SendLate() {
    ReleaseSemaphore(m_lateAllowed.Get(), 1, nullptr);
    return AwaitCount(m_lateSent);
}

bool CScriptedServer::AwaitFailedHandshake() {
    return AwaitCount(m_handshakesFailed);
}

void CScriptedServer::Accept() {
    for (int number = 0; AwaitInput(m_port.Listener(), m_bell.Listener()); ++number) {
        const SOCKET socket = m_port.Accept().Detach();
        {
            CZyvCritSecLock lock(m_lock);
            ++m_connections;
        }
        m_workers.emplace_back([this, socket, number] { Serve(socket, number); });
    }
}

void CScriptedServer::Serve(SOCKET socket, int number) {
    CConnection connection(socket, m_bell.Listener(), m_handshakesFailed.Get());
    if (m_tlsFromConnection &&
        (number < *m_tlsFromConnection || !connection.StartTls(m_certificate, m_clientCertificate)))
        return;
    for (;;) {
        ReceivedRequest request;
        request.connection = number;
        if (!connection.ReadHead(request))
            return;
        if (request.Header("Expect") == "100-continue") {
            const Reply early = Record(request);
            if (!connection.Perform(early, m_certificate, m_clientCertificate))
                return;
            // A refusal, unless the reply lets the body go, after early hints perhaps.
            if (early.bytes.find("HTTP/1.1 100 ") == std::string::npos)
                continue;
        }
        if (!connection.ReadBody(request))
            return;
        const Reply reply = Record(request);
        if (!connection.Perform(reply, m_certificate, m_clientCertificate))
            return;
        if (reply.late != Late::kNothing) {
            WaitForSingleObject(m_lateAllowed.Get(), INFINITE);
            if (connection.SendLate(reply.late))
                ReleaseSemaphore(m_lateSent.Get(), 1, nullptr);
        }
    }
}

Reply CScriptedServer::Record(const ReceivedRequest& request) {
    CZyvCritSecLock lock(m_lock);
    m_requests.push_back(request);
    return m_script.empty() ? HangUp() : m_script[std::min(m_requests.size(), m_script.size()) - 1];
}
