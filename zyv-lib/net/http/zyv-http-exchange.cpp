#include "zyv-lib/net/http/zyv-http-exchange.h"

#include "kv-settings.h"
#include "zyv-lib/net/http/zyv-http-secrets.h"
#include "zyv-lib/net/http/zyv-http-socket-exchange.h"
#include "zyv-lib/net/http/zyv-http-status.h"
#include "zyv-lib/net/http/zyv-wininet-exchange.h"
#include "zyv-lib/net/url/zyv-url-escape.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-time.h"

namespace {

constexpr int64_t kTemporaryFileThreshold = 0x2000000;
constexpr int kPauseSeconds = 5;
constexpr int kMaxWaitSeconds = 180;

} // namespace

bool CZyvHttpConnection::Exchange(const CZyvStringA& method, const CZyvStringA& target,
                                  CZyvHttpResponse& response, bool bReadToClose, int& code,
                                  CZyvString& error) {
    code = kZyvNetOk;
    if (!CZyvProgressCallback::Progress(callback, kZyvProgressReceived, -1, true, code, error))
        return false;
    if (!connectInProgress)
        ReturnToConfiguredServer();
    if (useWinInet)
        return CZyvWinInetExchange(*this, method, target, response, code, error).Run();
    return CZyvSocketExchange(*this, method, target, response, bReadToClose, code, error).Run();
}

bool CZyvHttpConnection::WaitBeforeRetry(const CZyvStringA& progressText, CZyvStringA& rememberedText,
                                         CZyvTime& waitStart, int& attempt, int& code,
                                         CZyvString& error) const {
    --attempt;
    const CZyvTime now = CZyvTime::Now();
    if (progressText != rememberedText) {
        rememberedText = progressText;
        waitStart = now;
    }
    const int64_t elapsed = now.GetTime() - waitStart.GetTime();
    if (elapsed >= kMaxWaitSeconds)
        return ZyvNetFail(code, error, kZyvNetStopped, L"stopped by %d-ssec timeout", kMaxWaitSeconds);

    tm local{};
    now.GetLocalTm(&local);
    Log(kZyvLogInfo,
        ZyvFormatted(L"%02d-%02d-%02d: Waiting: %lld/%d sec: %S ...", local.tm_hour, local.tm_min,
                     local.tm_sec, elapsed, kMaxWaitSeconds, progressText.GetString()));
    for (int second = 0; second < kPauseSeconds; ++second) {
        if (IsStopRequested())
            return ZyvNetFail(code, error, kZyvNetStopped, L"stopped by user");
        ZyvSleepSeconds(1);
    }
    return true;
}

CZyvHttpExchange::CZyvHttpExchange(CZyvHttpConnection& connection, const CZyvStringA& method,
                                   const CZyvStringA& target, CZyvHttpResponse& response, int& code,
                                   CZyvString& error)
    : m_connection(connection), m_response(response), m_code(code), m_error(error), m_method(method),
      m_target(ZyvUrlEscapeForRequestLine(target)) {}

bool CZyvHttpExchange::Run() {
    m_response.ResetAnswer();
    m_callersFile = m_response.body.filePath;

    CZyvString bodyDescription;
    if (!PrepareRequestBody(bodyDescription))
        return false;
    if (m_connection.LogsDetail())
        m_connection.Log(kZyvLogDetail, ZyvFormatted(L"CReq-> %S %S %S h=[%S] b=[%s]",
                                                     m_connection.origin.GetHostAndPort().GetString(),
                                                     m_method.GetString(), m_target.GetString(),
                                                     ZyvHttpDescribeRequestHeaders(m_response).GetString(),
                                                     bodyDescription.GetString()));

    Outcome outcome;
    do {
        ResetAnswer();
        if (!m_connection.connectInProgress)
            m_connection.requestTarget = m_target;
        outcome = Attempt();
    } while (outcome == Outcome::TryAgain);

    if (outcome == Outcome::Failed) {
        // The rest of it is gone with the connection, and must not look as if it were pending.
        if (!m_response.body.complete)
            m_response.body.Empty();
        return false;
    }
    m_connection.connected = true;
    m_code = kZyvNetOk;
    m_error.Empty();
    return true;
}

bool CZyvHttpExchange::PrepareRequestBody(CZyvString& description) {
    if (CZyvHttpUploadSource* source = m_response.uploadSource) {
        if (!source->Open(m_code, m_error))
            return false;
        m_response.requestBodyLength = source->length;
        description.Format(L"file@%lld:%s", source->length, source->GetName().GetString());
        return true;
    }
    m_response.requestBodyLength = m_response.requestBody.GetLength();
    if (!m_response.requestBody.IsEmpty())
        description.Format(L"mem@%d", m_response.requestBody.GetLength());
    return true;
}

void CZyvHttpExchange::ResetAnswer() {
    m_code = kZyvNetOk;
    m_response.ResetAnswer();
    m_response.body.filePath = m_callersFile;
}

CZyvHttpExchange::Outcome CZyvHttpExchange::Fail(int code, const CZyvString& text) {
    ZyvNetFail(m_code, m_error, code, text);
    return Outcome::Failed;
}

bool CZyvHttpExchange::CountAttempt() {
    return ++m_attempt < m_connection.attemptLimit ||
           ZyvNetFail(m_code, m_error, kZyvNetProtocol,
                      m_attemptNote + L"; Too many send-receive attempts, please report to " +
                          kKvSupportEmail);
}

void CZyvHttpExchange::NoteIfFirst(const CZyvString& note) {
    if (m_attemptNote.IsEmpty())
        m_attemptNote = note;
}

CZyvStringA CZyvHttpExchange::GetCallersLines() const {
    // Which way WinINet takes we cannot tell, so there the proxy's line goes as far as the site's do.
    const bool bForProxy =
        m_connection.useWinInet ? !m_connection.secretsWithheld : m_connection.SendsThroughHttpProxy();
    const CZyvStringA& all = m_response.requestHeaders;
    const CZyvStringA lines = bForProxy ? all : ZyvHttpWithoutProxySecrets(all);
    return m_connection.secretsWithheld ? ZyvHttpWithoutSiteSecrets(lines) : lines;
}

bool CZyvHttpExchange::ChooseBodyFile(CZyvString& path) {
    CZyvHttpBody& body = m_response.body;
    path = ZyvHttpIsSuccess(m_response.status) ? m_callersFile : CZyvString();
    if (!path.IsEmpty() || !CZyvHttpBody::IsByteCount(body.length) || body.length < kTemporaryFileThreshold)
        return true;
    if (!ZyvGetTempFileName(nullptr, path, m_code, m_error))
        return false;
    body.filePath = path;
    body.temporaryFile = true;
    return true;
}

bool CZyvHttpExchange::WaitAsServerAsks() {
    return m_connection.WaitBeforeRetry(m_response.GetHeader("progress"), m_lastProgressText, m_lastActivity,
                                        m_attempt, m_code, m_error);
}

bool CZyvHttpExchange::CrackLocation(const CZyvString& location, CZyvUrl& url) {
    return url.Crack(location) && (url.GetScheme() == kZyvSchemeHttp || url.GetScheme() == kZyvSchemeHttps);
}

bool CZyvHttpExchange::Redirect(const CZyvString& location, const CZyvUrl& url, bool& bMoved) {
    m_target = url.GetRequestTarget();

    CZyvHttpEndpoint server = CZyvHttpEndpoint::FromUrl(url);
    if (server.port == 0)
        server.port = ZyvUrlDefaultPort(server.https ? kZyvSchemeHttps : kZyvSchemeHttp);
    bMoved = !server.IsSameServer(m_connection.origin);
    if (!bMoved)
        return true;

    m_connection.MoveTo(server);
    m_connection.url = CZyvStringA(location);
    return m_connection.Connect(false, false, m_connection.callback, m_code, m_error) ||
           ZyvFailIn(L"when redirecting: ", m_error);
}
