#include "zyv-lib/net/http/zyv-http-response.h"

#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/http/zyv-http-secrets.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

int ParseNumberOr(const CZyvStringA& text, int fallback) {
    int number;
    int ignoredCode;
    CZyvString ignoredError;
    return ZyvHttpParseNumber(text, number, ignoredCode, ignoredError) ? number : fallback;
}

// The server cannot know of failures that happen on our side of the connection.
int CodeFromServer(const CZyvStringA& text) {
    switch (const int code = ParseNumberOr(text, kZyvNetProtocol)) {
    case kZyvNetProxyAuth:
    case kZyvNetConnection:
    case kZyvNetClosedEarly:
    case kZyvNetBadInput:
    case kZyvNetStopped: return kZyvNetProtocol;
    default: return code;
    }
}

// Our own servers explain a failure in two headers.
void TakeServersExplanation(const CZyvHttpResponse& response, int& code, CZyvString& error) {
    if (const CZyvStringA bytes = response.GetHeader("reason"); response.status != 0 && !bytes.IsEmpty()) {
        CZyvString reason;
        if (!ZyvStringFromUtf8(bytes, reason, error))
            reason = L"Bad UTF-8: " + CZyvString(bytes);
        error = L"server said: " + reason;
    }
    if (const CZyvStringA number = response.GetHeader("x-zyv-err"); !number.IsEmpty())
        code = CodeFromServer(number);
}

void LogAnswer(const CZyvHttpConnection& connection, const CZyvHttpResponse& response,
               const CZyvString* failure) {
    if (!connection.LogsDetail())
        return;
    CZyvString line = L"CRsp<- " + CZyvString(connection.origin.GetHostAndPort());
    if (failure)
        line += L" ERR='" + *failure + L"'";
    line.AppendFormat(L" %d '%S' h=[%S] b=%S", response.status, response.statusText.GetString(),
                      ZyvHttpDescribeResponseHeaders(response).GetString(),
                      response.body.Describe().GetString());
    connection.Log(kZyvLogDetail, line);
}

} // namespace

void CZyvHttpResponse::Reset() {
    requestHeaders.Empty();
    requestBody.Empty();
    uploadSource = nullptr;
    requestBodyLength = 0;
    bodyPrefix.Empty();
    bodySuffix.Empty();
    allowExpectContinue = false;
    reportProgress = false;
    noRetries = false;

    ResetAnswer();
    acceptBodyInFile = false;
    sessionId.Empty();
    sequenceNumber = 0;
}

void CZyvHttpResponse::ResetAnswer() {
    status = 0;
    statusText.Empty();
    headers.RemoveAll();
    body.Empty();
}

CZyvStringA CZyvHttpResponse::GetHeader(const char* lowerCaseName) const {
    const auto* header = headers.Lookup(lowerCaseName);
    return header ? header->value : CZyvStringA();
}

bool CZyvHttpResponse::Run(CZyvHttpConnection& connection, const CZyvStringA& method,
                           const CZyvStringA& target, int& code, CZyvString& error) {
    status = 0;
    code = kZyvNetOk;
    if (!body.Drain(connection.socket, code, error))
        return false;
    const bool bSucceeded = connection.Exchange(method, target, *this, true, code, error);

    sessionId = GetHeader("x-zyv-session");
    if (const CZyvStringA number = GetHeader("x-zyv-seqno"); !number.IsEmpty())
        sequenceNumber = ParseNumberOr(number, 0);
    if (!bSucceeded)
        TakeServersExplanation(*this, code, error);
    LogAnswer(connection, *this, bSucceeded ? nullptr : &error);

    if (body.temporaryFile && !acceptBodyInFile)
        return ZyvNetFail(code, error, kZyvNetBadInput, L"Response body is too long for memory, %lld bytes",
                          body.length);
    return bSucceeded;
}
