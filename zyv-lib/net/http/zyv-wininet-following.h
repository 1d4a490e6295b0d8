#pragma once

#include "zyv-lib/net/http/zyv-http-response.h"
#include "zyv-lib/net/http/zyv-wininet-byte-source.h"

// WinINet passes over a 100 answer by itself, but takes any other answer that only tells of progress for the
// final one, and hands over what follows it on the connection as that answer's body. This reads the answers
// in those bytes as the socket's are read, up to the final one, and its body into memory. It reads no byte
// past that body, so that a server that keeps the connection open does not hold us.
class CZyvWinInetFollowingAnswer {
public:
    // The request handle is not owned, and outlives this.
    CZyvWinInetFollowingAnswer(HINTERNET request, CZyvHttpResponse& response, int& code, CZyvString& error)
        : m_source(request), m_response(response), m_code(code), m_error(error) {}

    // Gives the final status, text, headers and body to the response. Not for a HEAD request, after which
    // WinINet hands over nothing. False has filled code and text.
    bool Read();

private:
    bool ReadHead();
    bool ReadBody();

    CZyvWinInetByteSource m_source;
    CZyvHttpResponse& m_response;
    int& m_code;
    CZyvString& m_error;
};
