#include "zyv-lib/net/http/zyv-wininet-following.h"

#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/http/zyv-http-receive.h"
#include "zyv-lib/net/http/zyv-http-status.h"
#include "zyv-lib/net/http/zyv-wininet.h"
#include "zyv-lib/net/transport/zyv-received-text.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <algorithm>

namespace {

// As long as the socket takes, with its line end.
constexpr int kMaxChunkLineLength = CZyvSocket::kMaxLineLength + 2;
constexpr DWORD kBlockSize = 0x8000;
constexpr wchar_t kChunksCutShort[] = L"socket closed while receiving chunked content";

bool IsEmptyLine(std::string_view line) {
    return line == "\n" || line == "\r\n";
}

} // namespace

bool CZyvWinInetFollowingAnswer::Read() {
    // WinINet read the first of them.
    for (int interim = 1; ZyvHttpIsInterim(m_response.status); ++interim) {
        if (interim > kZyvMaxInterimAnswers)
            return Fail(kZyvNetProtocol, ZyvFormatted(kZyvTooManyInterim, kZyvMaxInterimAnswers));
        if (!ReadHead())
            return false;
    }
    if (m_response.status == kZyvStatusSwitchingProtocols)
        m_response.body.length = 0;
    return ReadBody();
}

bool CZyvWinInetFollowingAnswer::ReadHead() {
    const CZyvString tooLong = ZyvFormatted(kZyvHeadTooLong, kZyvMaxHeadBytes);
    CZyvStringA head;
    for (CZyvStringA line; !IsEmptyLine(line.View());) {
        if (!ReadLine(line, kZyvMaxHeadBytes + 1 - head.GetLength(), tooLong))
            return false;
        if (!line.View().ends_with('\n'))
            return Fail(kZyvNetConnection, kZyvHeadCutShort);
        head += line;
    }

    CZyvStringA statusLine;
    int64_t& length = m_response.body.length;
    if (!ZyvHttpParseHead(head, statusLine, m_response.headers, length, m_error))
        return Fail(kZyvNetProtocol, m_error);
    if (!ZyvHttpParseStatusLine(statusLine.View(), m_response.status, m_response.statusText))
        return Fail(kZyvNetProtocol, ZyvHttpBadStatusLine(statusLine));
    if (length == CZyvHttpBody::kUnknownLength && ZyvHttpHasNoBody(m_response.status))
        length = 0;
    return true;
}

bool CZyvWinInetFollowingAnswer::ReadBody() {
    CZyvHttpBody& body = m_response.body;
    CZyvStringA text;
    switch (body.length) {
    case CZyvHttpBody::kChunkedLength:
        if (!ReadChunks(text))
            return false;
        break;
    case 0: break;
    case CZyvHttpBody::kUnknownLength:
        if (!ZyvWinInetReadAll(m_request, text, m_code, m_error))
            return false;
        break;
    default:
        if (body.length >= kZyvMemoryBodyLimit)
            return Fail(kZyvNetBadInput, ZyvFormatted(L"chunk too long: %lld", body.length));
        if (!ReadExactly(body.length, text, kZyvBodyCutShort))
            return false;
    }
    body.memoryText = text;
    body.length = text.GetLength();
    return true;
}

bool CZyvWinInetFollowingAnswer::ReadChunks(CZyvStringA& body) {
    for (;;) {
        CZyvStringA line;
        int64_t size;
        if (!ReadLine(line, kMaxChunkLineLength, L"line too long"))
            return false;
        if (!line.View().ends_with('\n'))
            return Fail(kZyvNetConnection, kChunksCutShort);
        if (!ZyvHttpParseChunkSize(line.Left(static_cast<int>(line.View().find_last_not_of("\r\n") + 1)),
                                   size, m_code, m_error))
            return false;
        if (size >= kZyvMemoryBodyLimit - body.GetLength())
            return Fail(kZyvNetBadInput, ZyvFormatted(L"chunk too long: %lld", size));
        if (!ReadExactly(size, body, kChunksCutShort) ||
            !ReadLine(line, kMaxChunkLineLength, L"line too long"))
            return false;
        if (!line.View().ends_with('\n'))
            return Fail(kZyvNetConnection, kChunksCutShort);
        if (!line.Trim().IsEmpty())
            return Fail(kZyvNetProtocol, L"bad chunk closing: " + CZyvString(line));
        if (size == 0)
            return true;
    }
}

bool CZyvWinInetFollowingAnswer::ReadLine(CZyvStringA& line, int limit, const CZyvString& tooLong) {
    line.Empty();
    while (!line.View().ends_with('\n')) {
        if (line.GetLength() >= limit)
            return Fail(kZyvNetProtocol, tooLong);
        char byte;
        DWORD count = 0;
        // One byte at a time: a larger read would wait for bytes that may never come.
        if (!InternetReadFile(m_request, &byte, 1, &count))
            return ZyvWinInetErrorText(m_code, m_error);
        if (count == 0)
            return true;
        line += byte;
    }
    return true;
}

bool CZyvWinInetFollowingAnswer::ReadExactly(int64_t count, CZyvStringA& text, const wchar_t* cutShort) {
    std::vector<char> block(std::min<int64_t>(count, kBlockSize));
    for (int64_t left = count; left > 0;) {
        DWORD read = 0;
        if (!InternetReadFile(m_request, block.data(),
                              static_cast<DWORD>(std::min<int64_t>(left, kBlockSize)), &read))
            return ZyvWinInetErrorText(m_code, m_error);
        if (read == 0)
            return Fail(kZyvNetConnection, cutShort);
        if (!ZyvAppendReceived(text, {block.data(), read}, m_code, m_error))
            return false;
        left -= read;
    }
    return true;
}

bool CZyvWinInetFollowingAnswer::Fail(int code, const CZyvString& text) {
    return ZyvNetFail(m_code, m_error, code, text);
}
