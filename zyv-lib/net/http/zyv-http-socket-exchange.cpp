#include "zyv-lib/net/http/zyv-http-socket-exchange.h"

#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/http/zyv-http-receive.h"
#include "zyv-lib/net/http/zyv-http-secrets.h"
#include "zyv-lib/net/http/zyv-http-status.h"
#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-time.h"

namespace {

constexpr ZyvAssertSite kTwoBodies{"zyv-http", 2578};

constexpr int64_t kExpectThreshold = 0x10000;
constexpr int kBodyTextLimit = 0x40000000;
constexpr int kLoggedRedirects = 3;
constexpr unsigned kRetryAfterSeconds = 2;

// A broken connection is tried again only while the attempt's number is below these.
constexpr int kSendRetryBound = 2;
constexpr int kHeadRetryBound = 3;
constexpr int kDownloadRetryBound = 2;

void AddDateLine(CZyvStringA& lines) {
    if (ZyvStartsWithNoCaseA(lines.View(), "Date:") || lines.Find("\r\nDate:") >= 0)
        return;
    CZyvString date;
    CZyvString ignoredError;
    if (ZyvFormatHttpDate(static_cast<uint32_t>(CZyvTime::Now().GetTime()), date, ignoredError))
        lines += "Date: " + CZyvStringA(date) + "\r\n";
}

// Request targets go out as UTF-8, so bytes that are UTF-8 already must not be widened one by one.
CZyvString WidenLocation(const CZyvStringA& bytes) {
    CZyvString text;
    CZyvString ignoredError;
    return ZyvStringFromUtf8(bytes, text, ignoredError) ? text : CZyvString(bytes);
}

void TakeServerIdentity(CZyvHttpResponse& response) {
    response.serverName = response.GetHeader("server");
    if (ZyvStartsWithNoCaseA(response.serverName.View(), kZyvHttpAgentName))
        response.peerVersion = ZyvParsePeerVersion(response.serverName.Mid(std::size(kZyvHttpAgentName) - 1));
}

} // namespace

CZyvSocketExchange::CZyvSocketExchange(CZyvHttpConnection& connection, const CZyvStringA& method,
                                       const CZyvStringA& target, CZyvHttpResponse& response,
                                       bool bReadToClose, int& code, CZyvString& error)
    : CZyvHttpExchange(connection, method, target, response, code, error), m_socket(connection.socket),
      m_bReadToClose(bReadToClose), m_serverAuth(connection, m_attemptNote, code, error),
      m_proxyAuth(connection, code, error) {}

auto CZyvSocketExchange::Attempt() -> Outcome {
    if (m_response.reportProgress && m_connection.IsStopRequested())
        return Fail(kZyvNetStopped, L"stopped by user");
    if (std::exchange(m_bTryDirect, false)) {
        m_connection.Log(kZyvLogFallback, L"HTTP proxy error, try direct connection: " + m_error);
        m_connection.DropProxy();
        m_socket.CloseQuiet();
    }
    if (!CountAttempt() || !EnsureConnected())
        return Outcome::Failed;

    if (const Interruption interruption = SendRequest())
        return *interruption;
    if (const Interruption interruption = ReceiveFinalHead())
        return *interruption;
    if (const Interruption interruption = ReceiveBody())
        return *interruption;
    return FinishAnswer() ? ActOnStatus() : Outcome::Failed;
}

bool CZyvSocketExchange::EnsureConnected() {
    // Bytes that came after the last answer, unasked, would be read as the answer to this request.
    if (m_socket.IsOpen() && m_socket.HasBytesPastAnswer())
        m_socket.CloseQuiet();
    if (m_socket.IsOpen() || m_connection.Reconnect(m_code, m_error))
        return true;
    if (!m_attemptNote.IsEmpty())
        m_error = m_attemptNote + L", on reconnect: " + m_error;
    return false;
}

// Sending.

auto CZyvSocketExchange::SendRequest() -> Interruption {
    m_bBodyHeldBack = m_response.allowExpectContinue && !m_connection.useProxy &&
                      m_response.requestBodyLength >= kExpectThreshold;
    CZyvStringA lines;
    if (!MakeExtraLines(lines))
        return Outcome::Failed;
    if (!m_connection.BuildRequestHead(MakeRequestLine(), lines, m_response.GetContentLength(), m_code,
                                       m_error) ||
        !(m_bBodyHeldBack ? m_socket.Flush(m_code, m_error) : SendBody()))
        return SendFailed();
    return {};
}

bool CZyvSocketExchange::MakeExtraLines(CZyvStringA& lines) {
    lines = GetCallersLines();
    if (!IsTunnelRequest() && !m_serverAuth.AddLine(lines, m_method, m_target))
        return false;
    if (!m_proxyAuth.AddLine(lines))
        return false;
    if (!IsTunnelRequest())
        lines += m_connection.cookies.MakeLine(m_connection.origin.host);
    AddDateLine(lines);
    if (m_bBodyHeldBack)
        lines += "Expect: 100-continue\r\n";
    return true;
}

CZyvStringA CZyvSocketExchange::MakeRequestLine() const {
    const CZyvStringA server = m_connection.SendsThroughHttpProxy()
                                   ? "http://" + m_connection.origin.GetHostAndPort()
                                   : CZyvStringA();
    return m_method + " " + server + m_target + " HTTP/1.1";
}

bool CZyvSocketExchange::SendBody() {
    const CZyvStringA& text = m_response.requestBody;
    CZyvHttpUploadSource* source = m_response.uploadSource;
    ZyvVerify(!source || text.IsEmpty(), kTwoBodies);
    if (text.GetLength() >= kBodyTextLimit)
        return ZyvNetFail(m_code, m_error, kZyvNetBadInput, L"HTTP string body too long: %lld",
                          m_response.requestBodyLength);

    return m_socket.WriteString(m_response.bodyPrefix, m_code, m_error) &&
           (source ? m_connection.SendUpload(*source, m_response, m_lastActivity, m_code, m_error)
                   : m_socket.WriteString(text, m_code, m_error)) &&
           m_socket.WriteString(m_response.bodySuffix, m_code, m_error) && m_socket.Flush(m_code, m_error);
}

// Receiving.

auto CZyvSocketExchange::ReceiveFinalHead() -> Interruption {
    for (int interim = 1;; ++interim) {
        if (!ReceiveHead())
            return RetryOrFail(m_code == kZyvNetClosedEarly, kHeadRetryBound, L"");
        if (!ZyvHttpIsInterim(m_response.status))
            return {};
        if (interim > kZyvMaxInterimAnswers) {
            ZyvNetFail(m_code, m_error, kZyvNetProtocol, kZyvTooManyInterim, kZyvMaxInterimAnswers);
            return RetryOrFail(false, 0, L"");
        }
        if (!StoreCookies())
            return RetryOrFail(false, 0, L"");
        // Only a 100 lets a waiting body go; early hints and the like are passed over.
        if (m_response.status == kZyvStatusContinue && std::exchange(m_bBodyHeldBack, false) && !SendBody())
            return SendFailed();
    }
}

bool CZyvSocketExchange::ReceiveHead() {
    int64_t& length = m_response.body.length;
    bool bClose;
    CZyvSocketByteSource source(m_socket);
    if (!ZyvHttpReadStatus(source, length, m_response.headers, m_response.status, m_response.statusText,
                           bClose, m_code, m_error))
        return false;
    TakeServerIdentity(m_response);

    if (ZyvHttpHasNoBody(m_response.status) || (IsTunnelRequest() && ZyvHttpIsSuccess(m_response.status)))
        length = 0;
    if (bClose || (length == CZyvHttpBody::kUnknownLength && m_bReadToClose))
        m_connection.closeAfterAnswer = true;
    return true;
}

auto CZyvSocketExchange::ReceiveBody() -> Interruption {
    CZyvHttpBody& body = m_response.body;
    if (m_method == "HEAD")
        return {};
    CZyvString path;
    if (!ChooseBodyFile(path))
        return RetryOrFail(false, 0, L"");

    CZyvSocketByteSource source(m_socket);
    if (path.IsEmpty()) {
        if (!ZyvHttpReceiveBody(source, m_bReadToClose, body.length, body.memoryText, m_code, m_error)) {
            m_response.headers.RemoveAll();
            return RetryOrFail(false, 0, L"Receiving body: ");
        }
        body.length = body.memoryText.GetLength();
    } else if (!m_connection.ReceiveBodyToFile(source, path, m_response, m_lastActivity, m_code, m_error)) {
        m_response.headers.RemoveAll();
        return RetryOrFail(IsTransferError(), kDownloadRetryBound, L"Cannot download file: ");
    }
    return {};
}

bool CZyvSocketExchange::FinishAnswer() {
    const int status = m_response.status;
    m_response.body.complete = true;

    // A server that still waits for the body would take our next request for it. Bytes beyond the answer's
    // end would be read as the next answer, whoever sent them. An open tunnel stays open, whatever the proxy
    // says of its own connection.
    const bool bClose =
        std::exchange(m_connection.closeAfterAnswer, false) || m_bBodyHeldBack || m_socket.HasUnreadBytes();
    if (bClose && !(IsTunnelRequest() && ZyvHttpIsSuccess(status)))
        m_socket.CloseQuiet();
    else
        m_socket.EndAnswer();

    m_proxyAuth.NoteStatus(status);
    if (!IsTunnelRequest())
        m_serverAuth.NoteStatus(status);
    return StoreCookies();
}

bool CZyvSocketExchange::StoreCookies() {
    return IsTunnelRequest() ||
           m_connection.cookies.Store(m_connection.origin.host, m_response.GetHeader("set-cookie"), m_code,
                                      m_error);
}

// Deciding.

auto CZyvSocketExchange::ActOnStatus() -> Outcome {
    const int status = m_response.status;
    if (ZyvHttpIsSuccess(status))
        return Outcome::Succeeded;

    // Unless a case below does better.
    const Outcome failed =
        Fail(status == kZyvStatusInsufficientStorage ? kZyvNetNoResources : kZyvNetProtocol,
             ZyvFormatted(L"Server says: %S (status code %d)", m_response.statusText.GetString(), status));
    switch (status) {
    case kZyvStatusMovedPermanently:
    case kZyvStatusFound:
    case kZyvStatusTemporaryRedirect: return IsTunnelRequest() ? failed : FollowRedirect();
    case kZyvStatusUnauthorized:
    case kZyvStatusForbidden:
        return IsTunnelRequest() ? failed : TryAgainIf(m_serverAuth.AnswerChallenge(m_response));
    case kZyvStatusProxyAuthRequired: return AnswerProxyChallenge();
    case kZyvStatusUnavailable: return m_response.GetHeader("retry-after").IsEmpty() ? failed : RetryLater();
    case kZyvStatusWait: return m_response.noRetries ? failed : TryAgainIf(WaitAsServerAsks());
    default: return failed;
    }
}

auto CZyvSocketExchange::AnswerProxyChallenge() -> Outcome {
    using Verdict = CZyvProxyAuthenticator::Verdict;
    const Verdict verdict = m_proxyAuth.AnswerChallenge(m_response, m_attempt < m_connection.attemptLimit);
    if (verdict == Verdict::Refused && !m_connection.proxy.host.IsEmpty()) {
        m_bTryDirect = true;
        m_attemptNote = L"[drop proxy]: ";
        return Outcome::TryAgain;
    }
    return TryAgainIf(verdict == Verdict::TryAgain);
}

auto CZyvSocketExchange::FollowRedirect() -> Outcome {
    if (const std::optional<bool> signedIn = m_serverAuth.AnswerRedirect(m_response, m_method))
        return TryAgainIf(*signedIn);

    const CZyvString location = WidenLocation(m_response.GetHeader("location"));
    if (location.IsEmpty())
        return Fail(kZyvNetProtocol, L"Cannot get redirect location");
    CZyvUrl url;
    if (!CrackLocation(location, url))
        return Fail(kZyvNetProtocol, L"Cannot parse redirect URL");
    if (++m_connection.redirectCount <= kLoggedRedirects)
        m_connection.Log(kZyvLogInfo, L"Redirecting to " + ZyvHttpDescribeUrl(location));

    bool bMoved;
    if (!Redirect(location, url, bMoved))
        return Outcome::Failed;
    m_connection.closeAfterAnswer = bMoved;
    m_attemptNote = L"[redirecting]: ";
    return Outcome::TryAgain;
}

auto CZyvSocketExchange::RetryLater() -> Outcome {
    ZyvSleepSeconds(kRetryAfterSeconds);
    m_attemptNote = L"Server wants retry: " + CZyvString(m_response.statusText);
    return Outcome::TryAgain;
}

auto CZyvSocketExchange::SendFailed() -> Outcome {
    return RetryOrFail(IsTransferError(), kSendRetryBound, L"uploading file: ");
}

auto CZyvSocketExchange::RetryOrFail(bool bBroken, int attemptBound, const wchar_t* step) -> Outcome {
    m_socket.CloseQuiet();
    m_connection.closeAfterAnswer = false;
    if (!bBroken || m_attempt >= attemptBound || m_response.noRetries || m_socket.IsStopped())
        return Fail(m_code, step + m_error);
    NoteIfFirst(m_error);
    return Outcome::TryAgain;
}
