#include "zyv-lib/net/http/zyv-wininet-exchange.h"

#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/http/zyv-http-receive.h"
#include "zyv-lib/net/http/zyv-http-status.h"
#include "zyv-lib/net/http/zyv-wininet-following.h"
#include "zyv-lib/net/http/zyv-wininet-request.h"
#include "zyv-lib/net/url/zyv-url-escape.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <vector>

namespace {

constexpr wchar_t kChallengeAfterInterim[] =
    L", a challenge that WinINet cannot answer after an informational answer";
constexpr wchar_t kCookiesAfterInterim[] =
    L", with cookies that WinINet cannot store after an informational answer";

// WinINet leaves out a status line that it cannot read, and keeps the version and the text after the code.
// Empty when no answer came.
CZyvStringA KeptStatusLine(HINTERNET request) {
    CZyvString version;
    CZyvString text;
    CZyvString ignoredError;
    if (!HdrQueryString(request, HTTP_QUERY_VERSION, version, ignoredError) ||
        !HdrQueryString(request, HTTP_QUERY_STATUS_TEXT, text, ignoredError))
        return {};
    return CZyvStringA(version + L"  " + text);
}

bool HasHeader(HINTERNET request, DWORD infoLevel) {
    CZyvString value;
    CZyvString ignoredError;
    return HdrQueryString(request, infoLevel, value, ignoredError);
}

// The location may be relative. Empty when it makes no URL.
CZyvString ResolveLocation(const CZyvHttpEndpoint& server, const CZyvStringA& target,
                           const CZyvString& location) {
    const CZyvString base((server.https ? "https://" : "http://") + server.GetHostAndPort() + target);
    DWORD size = base.GetLength() + location.GetLength() + 2;
    std::vector<wchar_t> url(size + 1);
    return InternetCombineUrlW(base, location, url.data(), &size, ICU_NO_ENCODE) ? url.data() : L"";
}

} // namespace

auto CZyvWinInetExchange::Attempt() -> Outcome {
    if (!CountAttempt() || !m_connection.winInet.Open(m_connection.origin, m_connection.GetCredentials(),
                                                      m_connection.callback, m_code, m_error))
        return Outcome::Failed;

    CZyvWinInetRequest request(m_connection, m_response, m_code, m_error);
    if (!request.Open(m_method, m_target) || !Send(request))
        return Outcome::Failed;

    const DWORD sendError = request.GetSendError();
    m_answerMessage = sendError == ERROR_SUCCESS ? CZyvString() : m_error;
    // A head that we cannot trust ends the attempt, whatever WinINet made of it.
    m_bAnswerFollowed = false;
    const bool bHeadSound = ReadHead(request.GetHandle());
    // To a HEAD request WinINet hands over nothing after such an answer: it stays the only one we have.
    const bool bFollowing =
        ZyvHttpIsInterim(m_response.status) && sendError == ERROR_SUCCESS && m_method != "HEAD";
    const bool bRead =
        bHeadSound && (bFollowing ? ReadFollowingAnswer(request) : ReadBody(request.GetHandle()));
    // After a failed send there may be nothing to read, and the send's error says more.
    if (sendError != ERROR_SUCCESS && bHeadSound)
        return ActOnFailedSend(request, sendError);
    if (bRead)
        return ActOnAnswer(request);
    request.Close();
    m_connection.Close();
    return Outcome::Failed;
}

// Sending.

bool CZyvWinInetExchange::Send(CZyvWinInetRequest& request) {
    if (!SendOnce(request))
        return false;
    if (request.GetSendError() != ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED ||
        std::exchange(m_bCertificatesOffered, true))
        return true;
    m_connection.Log(kZyvLogInfo, L"Server requested Certificates, providing");
    NoteIfFirst(m_error);
    return request.OfferClientCertificates() && SendOnce(request);
}

bool CZyvWinInetExchange::SendOnce(CZyvWinInetRequest& request) {
    const CZyvString lines(GetCallersLines());
    CZyvHttpUploadSource* source = m_response.uploadSource;
    return source ? request.SendFile(lines, *source) : request.SendText(lines, m_response.requestBody);
}

// Receiving.

bool CZyvWinInetExchange::ReadHead(HINTERNET request) {
    CZyvString text;
    CZyvString fault;
    DWORD number = 0;
    const int status = ZyvHttpQueryNumber(request, HTTP_QUERY_STATUS_CODE, number, fault) ? number : 0;
    m_response.status = status;
    if (status > 0) {
        HdrQueryString(request, HTTP_QUERY_STATUS_TEXT, text, fault);
        m_response.statusText = CZyvStringA(text);
        m_answerMessage =
            text.IsEmpty() ? ZyvFormatted(L"Server says: Code %d but no text (%s)", status, fault.GetString())
                           : ZyvFormatted(L"Server says: %s (code %d)", text.GetString(), status);
    }

    int64_t& length = m_response.body.length;
    length = CZyvHttpBody::kUnknownLength;
    if (!ReadRawHead(request))
        return false;
    if (HasHeader(request, HTTP_QUERY_TRANSFER_ENCODING))
        length = CZyvHttpBody::kUnknownLength;
    if (ZyvHttpHasNoBody(status))
        length = 0;
    return true;
}

// WinINet has accepted these headers, so we make do with those before a fault. Only a framing that cannot be
// trusted is fatal: WinINet would cut the body by a bad or a second length, or hand over a coding it does not
// know as if it were the data. So are a head past our bounds, and a status line that WinINet misread.
bool CZyvWinInetExchange::ReadRawHead(HINTERNET request) {
    constexpr DWORD kLevel = HTTP_QUERY_RAW_HEADERS_CRLF;
    DWORD length = 0;
    if (ZyvHttpQueryLength(request, kLevel, length) && length > kZyvMaxHeadBytes)
        return ZyvNetFail(m_code, m_error, kZyvNetProtocol, kZyvHeadTooLong, kZyvMaxHeadBytes);
    CZyvString text;
    CZyvString fault;
    if (!HdrQueryString(request, kLevel, text, fault, length))
        return true;

    CZyvStringA statusLine;
    bool bFatal;
    if (!ZyvHttpParseRawHeaders(CZyvStringA(text), statusLine, m_response.headers, m_response.body.length,
                                bFatal, fault) &&
        bFatal)
        return ZyvNetFail(m_code, m_error, kZyvNetProtocol, fault);
    if (!statusLine.View().starts_with("HTTP/"))
        statusLine = KeptStatusLine(request);
    int status;
    CZyvStringA statusText;
    return statusLine.IsEmpty() || ZyvHttpParseStatusLine(statusLine.View(), status, statusText) ||
           ZyvNetFail(m_code, m_error, kZyvNetProtocol, ZyvHttpBadStatusLine(statusLine));
}

bool CZyvWinInetExchange::ReadBody(HINTERNET request) {
    CZyvHttpBody& body = m_response.body;
    if (m_method != "HEAD") {
        const int64_t announced = body.length;
        CZyvString path;
        if (!ChooseBodyFile(path))
            return false;
        if (path.IsEmpty()) {
            if (announced != 0 && !ZyvWinInetReadAll(request, body.memoryText, m_code, m_error))
                return false;
            body.length = body.memoryText.GetLength();
        } else if (!ZyvWinInetReadToFile(request, path, body.length, m_code, m_error)) {
            return false;
        }
        // To WinINet, a connection that closes early is just the end.
        if (CZyvHttpBody::IsByteCount(announced) && body.length < announced &&
            !ZyvHttpHasNoBody(m_response.status))
            return ZyvNetFail(m_code, m_error, kZyvNetConnection,
                              path.IsEmpty() ? kZyvBodyCutShort : kZyvDownloadCutShort);
        // Then WinINet framed the body by another header than the one it shows us.
        if (CZyvHttpBody::IsByteCount(announced) && body.length > announced)
            return ZyvNetFail(m_code, m_error, kZyvNetProtocol,
                              L"Body longer than its Content-Length of %lld bytes", announced);
    }
    body.complete = m_response.status != kZyvStatusNone;
    return true;
}

bool CZyvWinInetExchange::ReadFollowingAnswer(CZyvWinInetRequest& request) {
    CZyvWinInetFollowingAnswer answer(request.GetHandle(), m_response, m_code, m_error);
    if (!answer.ReadHead())
        return false;
    m_bAnswerFollowed = true;
    const CZyvStringA& text = m_response.statusText;
    m_answerMessage = ZyvFormatted(L"Server says: %S (code %d)", text.GetString(), m_response.status);
    if (!AcceptFollowingAnswer(request.KeepsCookies()))
        return false;

    CZyvString path;
    if (!ChooseBodyFile(path) || !answer.ReadBody(m_connection, path, m_lastActivity))
        return false;
    m_response.body.complete = true;
    return true;
}

// Rather than leave a challenge unanswered or cookies unstored, which the caller could not tell. A 403 that
// challenges nobody is refused as WinINet refuses one that it saw.
bool CZyvWinInetExchange::AcceptFollowingAnswer(bool bKeepsCookies) {
    const int status = m_response.status;
    const bool bChallenge =
        status == kZyvStatusUnauthorized || status == kZyvStatusProxyAuthRequired ||
        (status == kZyvStatusForbidden && !m_response.GetHeader("www-authenticate").IsEmpty());
    if (bChallenge)
        return ZyvNetFail(m_code, m_error, kZyvNetProtocol, m_answerMessage + kChallengeAfterInterim);
    if (bKeepsCookies && !m_response.GetHeader("set-cookie").IsEmpty())
        return ZyvNetFail(m_code, m_error, kZyvNetProtocol, m_answerMessage + kCookiesAfterInterim);
    return true;
}

// Deciding.

auto CZyvWinInetExchange::ActOnAnswer(CZyvWinInetRequest& request) -> Outcome {
    if (ZyvHttpIsSuccess(m_response.status))
        return Outcome::Succeeded;
    // WinINet takes a server that closed without a word for one that answered nothing.
    if (m_response.status == kZyvStatusNone)
        return Fail(kZyvNetClosedEarly, kZyvHeadCutShort);

    CZyvWinInetSession& session = m_connection.winInet;
    switch (m_response.status) {
    case kZyvStatusMovedPermanently:
    case kZyvStatusFound:
    case kZyvStatusTemporaryRedirect: return FollowHeldRedirect(request);
    case kZyvStatusUnauthorized:
    case kZyvStatusForbidden: return AnswerServerChallenge();
    case kZyvStatusProxyAuthRequired:
        if (session.HasProxyCredentials())
            break;
        return TryAgainFor(
            L"Proxy Access Denied",
            session.SupplyProxyCredentials(m_connection.proxy, m_connection.callback, m_code, m_error));
    case kZyvStatusInsufficientStorage: return Fail(kZyvNetNoResources, m_answerMessage);
    case kZyvStatusWait:
        if (m_response.noRetries)
            break;
        return TryAgainFor(L"Server Asked Us to Wait", WaitAsServerAsks());
    }
    return Fail(kZyvNetProtocol, m_answerMessage);
}

auto CZyvWinInetExchange::ActOnFailedSend(CZyvWinInetRequest& request, DWORD sendError) -> Outcome {
    if (sendError == ERROR_INTERNET_FORCE_RETRY)
        return AnswerServerChallenge();
    switch (m_response.status) {
    case kZyvStatusNone: return Fail(kZyvNetConnection, m_answerMessage);
    case kZyvStatusMovedPermanently:
    case kZyvStatusFound: return FollowRefusedRedirect(request);
    default: return Fail(kZyvNetProtocol, m_answerMessage);
    }
}

auto CZyvWinInetExchange::AnswerServerChallenge() -> Outcome {
    CZyvWinInetSession& session = m_connection.winInet;
    if (session.HasServerCredentials())
        return Fail(kZyvNetServerAuth, m_answerMessage);
    return TryAgainFor(L"Access Denied",
                       session.SupplyServerCredentials(m_connection.GetCredentials(), m_connection.callback,
                                                       m_code, m_error));
}

// As on the socket: the same method and body go to the new target.
auto CZyvWinInetExchange::FollowHeldRedirect(CZyvWinInetRequest& request) -> Outcome {
    CZyvString location;
    CZyvString fault;
    if (QueryLocation(request.GetHandle(), location, fault) && !location.IsEmpty())
        location = ResolveLocation(m_connection.origin, m_target, location);
    // The connect handle stays while the server does: it holds the proxy's password, which is supplied once.
    request.Close();
    return Follow(location, fault);
}

// WinINet knows only the headers of the answer that it took for the final one.
bool CZyvWinInetExchange::QueryLocation(HINTERNET request, CZyvString& location, CZyvString& fault) const {
    if (!m_bAnswerFollowed)
        return HdrQueryString(request, HTTP_QUERY_LOCATION, location, fault);
    location = CZyvString(m_response.GetHeader("location"));
    return true;
}

auto CZyvWinInetExchange::FollowRefusedRedirect(CZyvWinInetRequest& request) -> Outcome {
    CZyvString location;
    CZyvString fault;
    HdrQueryString(request.GetHandle(), HTTP_QUERY_LOCATION, location, fault);
    request.Close();
    m_connection.winInet.CloseConnectHandle();
    return Follow(ZyvUrlUnescapeUtf8(CZyvStringA(location)), fault);
}

auto CZyvWinInetExchange::Follow(const CZyvString& location, const CZyvString& fault) -> Outcome {
    CZyvUrl url;
    if (!CrackLocation(location, url))
        return Fail(kZyvNetProtocol, L"Cannot get redirect location: " + fault);
    bool bMoved;
    return TryAgainFor(L"Redirecting", Redirect(location, url, bMoved));
}

auto CZyvWinInetExchange::TryAgainFor(const wchar_t* note, bool bCorrected) -> Outcome {
    NoteIfFirst(ZyvFormatted(L"%s (code %d)", note, m_response.status));
    return TryAgainIf(bCorrected);
}
