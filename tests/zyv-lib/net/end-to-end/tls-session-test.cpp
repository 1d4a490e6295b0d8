// Runs under: tests/support/web/with-servers --
// What a TLS server sends besides its answers: records between them, and a refusal right after the handshake.
#include "tests/zyv-lib/net/end-to-end/fetch.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/http/zyv-http-connection.h"

namespace {

// A caller's https connection to localhost, which carries one request after another. It is opened at once,
// so that a test can let the server act between the handshake and the first request.
class CHeldConnection {
public:
    explicit CHeldConnection(int port) {
        CZyvHttpRequest request;
        request.host = "localhost";
        request.port = port;
        request.https = true;
        request.ioTimeout = kPatientTimeout;
        const bool bOpened = m_connection.Open(request, nullptr, m_code, m_error);
        INFO(Shown(m_error));
        REQUIRE(bOpened);
    }

    // The body, or "error CODE: text".
    std::string Get() {
        CZyvHttpResponse response;
        if (!response.Run(m_connection, "GET", "/", m_code, m_error))
            return FailedOutcome(m_code, m_error);
        return std::string(response.body.memoryText.View());
    }

private:
    CZyvHttpConnection m_connection;
    int m_code = 0;
    CZyvString m_error;
};

} // namespace

TEST_CASE("a record without data after an answer keeps the connection, an answer nobody asked for ends it") {
    CScriptedServer server({}, "localhost");
    server.SetCertificate("localhost.pem");
    server.UseTls();
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfirst\r\n0\r\n\r\n";
    const struct {
        std::string first;
        Late late;
        std::string name;
        bool bKept;
    } cases[] = {
        {Ok("first").bytes, Late::kTicket, "a session ticket", true},
        {Ok("first").bytes, Late::kKeyUpdate, "a key update", true},
        {Ok("first").bytes, Late::kAnswer, "an answer", false},
        {chunked, Late::kAnswer, "an answer after a chunked one", false},
    };
    for (const auto& [first, late, name, bKept] : cases) {
        CAPTURE(name);
        server.Play({{first, Then::kReadNext, late}, Ok("real")});
        CHeldConnection connection(server.Port());
        CHECK(connection.Get() == "first");
        // Only now, when the first answer has been read to its end.
        REQUIRE(server.SendLate());
        CHECK(connection.Get() == "real");
        const auto requests = server.Requests();
        REQUIRE(requests.size() == 2);
        CHECK((requests.at(1).connection == requests.at(0).connection) == bKept);
        CHECK(requests.at(1).tlsVersion == "TLSv1.3");
    }
}

TEST_CASE("a server that refuses us right after the handshake is met on the first connection") {
    const InternetSettings settings;
    CScriptedServer server({}, "localhost");
    server.SetCertificate("localhost.pem");
    server.DemandCertificate();
    int port = server.Port();
    // The proxy answers in the server's place.
    const CLoopbackPort unreachable(false);
    SUBCASE("directly") {
        server.UseTls();
        server.Play({Ok()});
    }
    SUBCASE("in a proxy's tunnel, whose own answer is none of the TLS session's") {
        settings.UseProxy(server.HostAndPort());
        server.Play({Tunnel()});
        port = unreachable.Number();
    }
    CHeldConnection connection(port);
    // Under TLS 1.3 the refusal comes after the client has finished its handshake. It is here now.
    REQUIRE(server.AwaitFailedHandshake());
    const std::string outcome = connection.Get();
    CHECK(outcome == StartsWith{"error 7: "});
    CHECK_MESSAGE(Holds(outcome, "Client certificate is required for this connection"), outcome);
    CHECK(server.Connections() == 1);
}
