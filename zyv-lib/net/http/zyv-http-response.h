#pragma once

#include "zyv-lib/net/http/zyv-http-body.h"
#include "zyv-lib/net/http/zyv-http-upload-source.h"
#include "zyv-lib/net/transport/zyv-peer-version.h"
#include "zyv-lib/portable/coll/zyv-map.h"

class CZyvHttpConnection;

// From a header's lower-case name to its value.
using CZyvHttpHeaderMap = CZyvMap<CZyvStringA, CZyvStringA>;

// The record of one exchange: the request's own lines and body going out, and the answer coming back.
struct CZyvHttpResponse {
    // Back to the defaults, except for the server's name and version.
    void Reset();
    // Only status, headers and body.
    void ResetAnswer();
    // What the request announces: its body with prefix and suffix.
    int64_t GetContentLength() const {
        return requestBodyLength + bodyPrefix.GetLength() + bodySuffix.GetLength();
    }
    // Empty when the answer has no such header.
    CZyvStringA GetHeader(const char* lowerCaseName) const;
    // Runs one exchange on an open connection. True for a status from 200 to 299.
    bool Run(CZyvHttpConnection& connection, const CZyvStringA& method, const CZyvStringA& target, int& code,
             CZyvString& error);

    // The request. Its body is either a text or an upload source.
    CZyvStringA requestHeaders; // whole lines, each ending with CR LF
    CZyvStringA requestBody;
    CZyvHttpUploadSource* uploadSource = nullptr; // not owned
    int64_t requestBodyLength = 0;                // set by the exchange; without prefix and suffix
    CZyvStringA bodyPrefix;                       // these two go around an upload source's bytes
    CZyvStringA bodySuffix;
    bool allowExpectContinue = false;
    bool reportProgress = false; // and ask before each attempt whether to stop
    bool noRetries = false;

    // The answer.
    int status = 0;
    CZyvStringA statusText;
    CZyvStringA serverName; // over our own sockets only, like the next
    ZyvPeerVersion peerVersion;
    CZyvHttpHeaderMap headers;
    CZyvHttpBody body;
    bool acceptBodyInFile = false; // else a body that had to go to a temporary file is a failure
    CZyvStringA sessionId;         // "x-zyv-session"
    int sequenceNumber = 0;        // "x-zyv-seqno"
};
