// A socket's life: connecting and closing.
#include "zyv-lib/net/transport/zyv-socket.h"

#include "zyv-lib/net/transport/zyv-socket-error.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace {

// Tried from left to right, and the first version that WSAStartup accepts ends the search, so the
// newest has to stay in front.
constexpr WORD kWinSockVersions[] = {MAKEWORD(2, 2), MAKEWORD(2, 0), MAKEWORD(1, 1)};
constexpr std::string_view kPrivatePrefixes[] = {"10.", "172.", "192.168."};
constexpr int kMillisecondsPerSecond = 1000;

// Two threads may both start WinSock, which only counts its users.
constinit std::atomic<bool> g_bWinSockStarted = false;

// FIONBIO takes the opposite of bBlocking: 1 makes the socket non-blocking, so true is passed on
// as 0.
bool SetBlocking(SOCKET socket, bool bBlocking) {
    u_long nonBlocking = bBlocking ? 0 : 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

// The result is dropped, so an option that the system refuses does not fail the connect.
void SetOption(SOCKET socket, int level, int option, int value) {
    setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

bool ZyvSocketStartup(int& code, CZyvString& error) {
    if (g_bWinSockStarted)
        return true;
    int result = 0;
    // WSAStartup returns its error directly instead of leaving it for WSAGetLastError. After the
    // loop, result is the error of the last version tried.
    for (const WORD version : kWinSockVersions) {
        WSADATA data;
        result = WSAStartup(version, &data);
        if (result == 0) {
            g_bWinSockStarted = true;
            return true;
        }
    }
    return ZyvNetFail(code, error, kZyvNetBadInput, L"cannot startup sockets: error %x", result);
}

bool ZyvIsPrivateAddress(const CZyvStringA& host) {
    return std::ranges::any_of(kPrivatePrefixes,
                               [&](std::string_view prefix) { return host.View().starts_with(prefix); });
}

CZyvSocket::CZyvSocket() = default;

CZyvSocket::~CZyvSocket() {
    CloseQuiet();
}

void CZyvSocket::Reset(bool bClearStop) {
    CloseQuiet();
    m_callback = nullptr;
    m_connectTimeout = 0;
    m_ioTimeout = kDefaultIoTimeout;
    if (bClearStop)
        m_bStopped = false;
}

CZyvString CZyvSocket::GetPeerText() const {
    return ZyvFormatted(L"%S:%d", m_peerName.GetString(), m_port);
}

bool CZyvSocket::Connect(const CZyvStringA& host, int port, bool bUseTls, int& code, CZyvString& error) {
    if (!ZyvSocketStartup(code, error))
        return false;
    const CZyvStringA name = host; // it may be our own address text, which closing empties
    CloseQuiet();

    // A plain connection returns in the first round. With TLS, a failed first handshake closes the
    // socket and the second round starts over on a new one, as a half-finished handshake cannot be
    // restarted on the old stream. A failure to connect at all ends the loop at once, without a
    // second round.
    for (const bool bFirstAttempt : {true, false}) {
        // Set in each round, because the CloseQuiet below clears it through ForgetConnection.
        m_bTls = bUseTls;
        if (!ConnectPlain(name, port, code, error))
            return false;
        if (!bUseTls || SwitchToSsl(name, bFirstAttempt, m_clientCertificateFile, code, error))
            return true;
        CloseQuiet();
    }
    return false;
}

bool CZyvSocket::ConnectPlain(const CZyvStringA& host, int port, int& code, CZyvString& error) {
    // Name and port are stored before anything can fail: Resolve reads the name, and Abort words
    // its errors with both.
    m_peerName = host;
    m_port = port;
    m_address.sin_family = AF_INET;
    m_address.sin_port = htons(static_cast<u_short>(port));
    if (!Resolve(code, error))
        return false;

    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    if (!IsOpen())
        return Abort(WSAGetLastError(), "creating socket", code, error);
    if (!(m_connectTimeout == 0 ? ConnectBlocking(code, error) : ConnectWithTimeout(code, error)))
        return false;
    SetOptions();
    return true;
}

bool CZyvSocket::Resolve(int& code, CZyvString& error) {
    if (m_peerName.IsEmpty())
        return ZyvNetFail(code, error, kZyvNetBadInput, L"empty IP name");

    m_address.sin_addr.s_addr = inet_addr(m_peerName);
    if (m_address.sin_addr.s_addr == INADDR_NONE) {
        const hostent* entry = gethostbyname(m_peerName);
        if (!entry) {
            const int socketError = WSAGetLastError();
            return ZyvSocketErrorText(socketError, "resolving IP name", CZyvString(m_addressText), code,
                                      error);
        }
        // The entry belongs to WinSock and may be overwritten by its next call, so the address is
        // copied out here. Only the first address of a host is used; the others are not tried.
        std::memcpy(&m_address.sin_addr, entry->h_addr_list[0], sizeof m_address.sin_addr);
    }
    m_addressText = inet_ntoa(m_address.sin_addr);
    return true;
}

bool CZyvSocket::ConnectBlocking(int& code, CZyvString& error) {
    return connect(m_socket, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) == 0 ||
           Abort(WSAGetLastError(), "connecting", code, error);
}

// On a non-blocking socket connect returns at once, and WSAEWOULDBLOCK means that the attempt is
// under way; AwaitConnection then does the waiting. Blocking mode has to come back afterwards,
// since the time-outs that SetOptions sets apply to blocking calls.
bool CZyvSocket::ConnectWithTimeout(int& code, CZyvString& error) {
    if (!SetBlocking(m_socket, false))
        return Abort(WSAGetLastError(), "set non-blocking mode", code, error);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return Abort(WSAGetLastError(), "connecting", code, error);
        if (!AwaitConnection(code, error))
            return false;
    }
    return SetBlocking(m_socket, true) || Abort(WSAGetLastError(), "set blocking mode", code, error);
}

bool CZyvSocket::AwaitConnection(int& code, CZyvString& error) {
    // WinSock's fd_set is a count followed by an array of sockets, so this is a set of one. A
    // finished connect shows up in the write set and a failed one in the exception set, which is
    // why both are watched. WinSock ignores select's first argument.
    fd_set connected = {1, {m_socket}};
    fd_set failed = connected;
    timeval timeout = {m_connectTimeout, 0};
    const int readyCount = select(0, nullptr, &connected, &failed, &timeout);
    if (readyCount == 0)
        return ZyvNetFail(code, error, kZyvNetConnection, L"Connection timeout");
    if (readyCount == SOCKET_ERROR)
        return Abort(WSAGetLastError(), "waiting for connection", code, error);

    // select only tells that the attempt is over. SO_ERROR tells how it ended: 0 for connected, or
    // for instance WSAECONNREFUSED, which goes to Abort as the error to report.
    int pendingError = 0;
    int size = sizeof pendingError;
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pendingError), &size) != 0)
        return Abort(WSAGetLastError(), "detect socket error", code, error);
    return pendingError == 0 || Abort(pendingError, "establishing connection", code, error);
}

void CZyvSocket::SetOptions() {
    // WinSock wants milliseconds: the default 90 becomes 90000. The upper bound, 2147483 seconds,
    // keeps the product within an int. A negative setting becomes 0, which means no time-out.
    const int timeout = std::clamp(m_ioTimeout, 0, INT_MAX / kMillisecondsPerSecond) * kMillisecondsPerSecond;
    SetOption(m_socket, SOL_SOCKET, SO_KEEPALIVE, TRUE);
    SetOption(m_socket, IPPROTO_TCP, TCP_NODELAY, TRUE);
    SetOption(m_socket, SOL_SOCKET, SO_RCVTIMEO, timeout);
    SetOption(m_socket, SOL_SOCKET, SO_SNDTIMEO, timeout);
}

bool CZyvSocket::Close(bool bQuiet, int& code, CZyvString& error) {
    if (IsOpen()) {
        // TLS ends while the socket can still carry data; after the shutdown below nothing more
        // can be sent.
        EndTls();
        // Each error is fetched right after its call, before another WinSock call can replace it.
        // The socket is closed even when the shutdown failed, and then only the shutdown's error
        // is reported.
        const int shutdownError = shutdown(m_socket, SD_SEND) == 0 ? 0 : WSAGetLastError();
        const int closeError = closesocket(m_socket) == 0 ? 0 : WSAGetLastError();
        if (!bQuiet && shutdownError != 0)
            ZyvSocketErrorText(shutdownError, "shutting down socket", GetPeerText(), code, error);
        else if (!bQuiet && closeError != 0)
            ZyvSocketErrorText(closeError, "closing socket", GetPeerText(), code, error);
    }
    // Comes after the error texts, which need the peer's name and port. It also runs without an
    // open socket, to clear what a failed Resolve left behind.
    ForgetConnection();
    return true;
}

void CZyvSocket::CloseQuiet() {
    // Code and text of its own, so that cleaning up after a failure does not overwrite the error
    // that the caller is about to get.
    int code = kZyvNetOk;
    CZyvString error;
    Close(true, code, error);
}

// Clears what belongs to one connection and leaves the settings and the stop flag alone. The
// buffer positions must go back to 0, or bytes of the old connection would be read from, or sent
// on, the next one.
void CZyvSocket::ForgetConnection() {
    m_socket = INVALID_SOCKET;
    m_peerName.Empty();
    m_addressText.Empty();
    m_port = 0;
    m_bTls = false;
    m_ssl.reset();
    m_address = {};
    m_receiveLength = m_readPosition = 0;
    m_sendLength = m_takenCount = 0;
    m_bAnswerEnded = false;
}

bool CZyvSocket::Abort(int socketError, const char* what, int& code, CZyvString& error) {
    // The text is made first, because CloseQuiet empties the name and port that GetPeerText puts
    // into it.
    ZyvSocketErrorText(socketError, what, GetPeerText(), code, error);
    CloseQuiet();
    return false;
}
