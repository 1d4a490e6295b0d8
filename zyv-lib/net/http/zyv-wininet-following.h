#pragma once

#include "zyv-lib/net/http/zyv-http-response.h"

#include <wininet.h>

// WinINet passes over a 100 answer by itself, but takes any other answer that only tells of progress for the
// final one, and hands over what follows it on the connection as that answer's body. This reads the answers
// in those bytes by the rules of our own socket, up to the final one, and its body into memory. It reads no
// byte past that body, so that a server that keeps the connection open does not hold us.
class CZyvWinInetFollowingAnswer {
public:
    CZyvWinInetFollowingAnswer(HINTERNET request, CZyvHttpResponse& response, int& code, CZyvString& error)
        : m_request(request), m_response(response), m_code(code), m_error(error) {}

    // Gives the final status, text, headers and body to the response. Not for a HEAD request, after which
    // WinINet hands over nothing. False has filled code and text.
    bool Read();

private:
    bool ReadHead();
    bool ReadBody();
    bool ReadChunks(CZyvStringA& body);
    // Up to a line feed, which stays in the line, or the end, which leaves the line without one. A line that
    // reaches `limit` bytes fails with `tooLong`.
    bool ReadLine(CZyvStringA& line, int limit, const CZyvString& tooLong);
    // Appends as many bytes, or fails when the answer ends before them.
    bool ReadExactly(int64_t count, CZyvStringA& text, const wchar_t* cutShort);
    bool Fail(int code, const CZyvString& text);

    const HINTERNET m_request;
    CZyvHttpResponse& m_response;
    int& m_code;
    CZyvString& m_error;
};
