#pragma once

#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-wininet-byte-source.h"

// WinINet passes over a 100 answer by itself, but takes any other answer that only tells of progress for the
// final one, and hands over what follows it on the connection as that answer's body. This reads the answers
// in those bytes as the socket's are read, up to the final one, and then its body. It reads no byte past
// that body, so that a server that keeps the connection open does not hold us.
//
// WinINet never sees the final answer: it neither answers its challenge nor stores its cookies.
class CZyvWinInetFollowingAnswer {
public:
    // The request handle is not owned, and outlives this.
    CZyvWinInetFollowingAnswer(HINTERNET request, CZyvHttpResponse& response, int& code, CZyvString& error)
        : m_source(request), m_response(response), m_code(code), m_error(error) {}

    // Passes over the answers that tell of progress, and gives the final one's status, text, headers and
    // announced length to the response. Not for a HEAD request, after which WinINet hands over nothing.
    bool ReadHead();
    // Then the body: into memory with an empty path, else into that file, as the connection receives one.
    bool ReadBody(CZyvHttpConnection& connection, const CZyvString& path, CZyvTime& lastActivity);

private:
    bool ReadOneHead();

    CZyvWinInetByteSource m_source;
    CZyvHttpResponse& m_response;
    int& m_code;
    CZyvString& m_error;
};
