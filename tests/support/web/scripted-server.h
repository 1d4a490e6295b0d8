// A loopback server that says exactly what a test tells it to, and remembers what it was asked.
#pragma once

#include "tests/support/loopback-port.h"
#include "stand-ins/common/thread.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <list>
#include <optional>
#include <string>
#include <vector>

enum class ClientCertificate { kNone, kAsked, kDemanded };

// What the server does once it has sent a reply.
enum class Then {
    kReadNext,
    kClose, // over TLS too without a close message
    kReset,
    kStartTls,
    kFlood, // sends 48 MiB more, in chunked coding, unless the client leaves
};

// What the server sends on its own after a reply that keeps the connection, once the test lets it.
enum class Late {
    kNothing,
    kTicket,    // a TLS session ticket
    kKeyUpdate, // new TLS keys, and a request for the client's
    kAnswer,    // "200 OK" with the body "fake", which nobody asked for
};

struct Reply {
    std::string bytes;
    Then then = Then::kReadNext;
    Late late = Late::kNothing;
};

struct ReceivedRequest {
    std::string Line() const { return head.substr(0, head.find("\r\n")); }
    // The value of the first header written with exactly this name; empty when there is none.
    std::string Header(const std::string& name) const;

    std::string head;
    std::string body;
    int connection = 0;     // counted from 0, in the order of arrival
    std::string tlsVersion; // empty without TLS
};

// The n-th request gets the n-th reply, and the last reply serves all further requests. A request that
// expects "100 Continue" is answered before its body, and after such a reply counts once more with its body.
class CScriptedServer {
public:
    explicit CScriptedServer(std::vector<Reply> script = {}, const std::string& host = "127.0.0.1");
    ~CScriptedServer();

    // Starts over with another script, and forgets the requests so far.
    void Play(std::vector<Reply> script);
    // The PEM file, with certificate and key, for Then::kStartTls and for UseTls.
    void SetCertificate(std::string path) { m_certificate = std::move(path); }
    // Connections begin with a handshake, after the first `dropCount` have been closed unheard.
    void UseTls(int dropCount = 0) { m_tlsFromConnection = dropCount; }
    // Its handshakes, in a tunnel too, ask for a client certificate, and fail without one when it is
    // demanded.
    void AskCertificate() { m_clientCertificate = ClientCertificate::kAsked; }
    void DemandCertificate() { m_clientCertificate = ClientCertificate::kDemanded; }

    // Lets the connection whose reply holds something back send it, and waits until it has. False when
    // nothing was sent within 20 seconds.
    bool SendLate();
    // Waits until one more handshake has failed, or been refused. False after 20 seconds without.
    bool AwaitFailedHandshake();

    int Port() const { return m_port.Number(); }
    std::string HostAndPort() const { return m_port.Text(); }
    std::string Url(const std::string& target = "/") const;
    std::vector<ReceivedRequest> Requests();
    // Accepted since the server was made.
    int Connections();

private:
    void Accept();
    void Serve(SOCKET socket, int number);
    Reply Record(const ReceivedRequest& request);

    std::string m_certificate;
    std::optional<int> m_tlsFromConnection;
    ClientCertificate m_clientCertificate = ClientCertificate::kNone;
    CLoopbackPort m_port;
    // Listens, but never accepts: one connection makes it readable for good, which ends every thread's wait.
    CLoopbackPort m_bell;
    // Semaphores: each unit is one event, which one wait takes.
    const CZyvHandle m_lateAllowed;
    const CZyvHandle m_lateSent;
    const CZyvHandle m_handshakesFailed;

    CZyvCritSec m_lock; // for the next three
    std::vector<Reply> m_script;
    std::vector<ReceivedRequest> m_requests;
    int m_connections = 0;

    std::list<standin::CThread> m_workers;
    std::optional<standin::CThread> m_acceptor;
};

// Whole answers with a Content-Length. `lines` are header lines, each with its CR LF.
Reply Answer(const std::string& status, const std::string& lines = "", const std::string& body = "");
inline Reply Ok(const std::string& body = "ok", const std::string& lines = "") {
    return Answer("200 OK", lines, body);
}
inline Reply Redirect(const std::string& location, const std::string& lines = "") {
    return Answer("302 Found", "Location: " + location + "\r\n" + lines);
}
inline Reply Challenge(const std::string& challenge, const std::string& lines = "") {
    return Answer("401 Unauthorized", "WWW-Authenticate: " + challenge + "\r\n" + lines);
}
inline Reply Tunnel() {
    return {"HTTP/1.1 200 Connection established\r\n\r\n", Then::kStartTls};
}
inline Reply HangUp() {
    return {"", Then::kClose};
}
