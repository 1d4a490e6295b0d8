#include "zyv-lib/net/http/zyv-http-parse.h"

#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/net/transport/zyv-received-text.h"
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <climits>

namespace {

constexpr int kMaxLineLength = 8190;
constexpr int64_t kMaxByteCount = CZyvHttpBody::kChunkedLength - 1;
constexpr char kBlanks[] = " \t";

// Takes the digits off the front of the text; none at all give 0. False for a number above the maximum.
bool TakeNumber(std::string_view& text, int base, int64_t maximum, int64_t& number) {
    number = 0;
    for (int digit; !text.empty() && (digit = ZyvDigitValue(text[0], base)) >= 0; text.remove_prefix(1)) {
        if (number > (maximum - digit) / base)
            return false;
        number = number * base + digit;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    return text.empty() ? text : text.substr(text.find_first_not_of(kBlanks));
}

// Is given a head byte by byte. A syntax fault sets the error text and gives false.
class CHeadParser {
public:
    CHeadParser(CZyvStringA& statusLine, CZyvHttpHeaderMap& headers, int64_t& length, bool bHeedChunked,
                CZyvString& error)
        : m_statusLine(statusLine), m_headers(headers), m_length(length), m_bHeedChunked(bHeedChunked),
          m_error(error) {
        m_statusLine.Empty();
        m_headers.RemoveAll();
        m_length = CZyvHttpBody::kUnknownLength;
    }

    bool Put(char byte) {
        // Counted before anything of it is kept.
        if (++m_byteCount > kZyvMaxHeadBytes)
            return FailFatal(ZyvFormatted(kZyvHeadTooLong, kZyvMaxHeadBytes));
        if (byte == '\n') {
            m_bAfterCr = false;
            return TakeLine(std::string_view(m_line, std::exchange(m_lineLength, 0)));
        }
        if (byte == '\r') {
            m_bAfterCr = true;
            return true;
        }
        if (m_bAfterCr)
            return Fail(L"No LF after CR at the end of line of HTTP header");
        if (m_lineLength == kMaxLineLength)
            return Fail(L"line too long");
        m_line[m_lineLength++] = byte;
        return true;
    }

    bool IsDone() const { return m_bDone; }
    bool WillClose() const { return m_bClose; }
    bool IsFatal() const { return m_bFatal; }

private:
    bool TakeLine(std::string_view line) {
        if (m_statusLine.IsEmpty()) {
            m_statusLine = CZyvStringA(line);
            return !line.empty() || Fail(L"No HTTP Request-Line/Status-Line received");
        }
        if (line.empty()) {
            m_bDone = true;
            return true;
        }
        if (++m_headerLines > kZyvMaxHeadLines)
            return FailFatal(ZyvFormatted(kZyvHeadTooManyLines, kZyvMaxHeadLines));
        const size_t colon = line.find(':');
        if (colon == line.npos)
            return Fail(BadLine(line));
        // A blank between name and colon is no part of either: peers that read such a line read different
        // names, and so different framings, into one answer.
        const std::string_view name = line.substr(0, colon);
        if (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            return FailFatal(BadLine(line));
        return TakeHeader(CZyvStringA(name).MakeLower(), TrimBlanks(line.substr(colon + 1)));
    }

    static CZyvString BadLine(std::string_view line) {
        return ZyvFormatted(L"Bad HTTP header line: '%S'", CZyvStringA(line).MakeLower().GetString());
    }

    bool TakeHeader(const CZyvStringA& name, std::string_view value) {
        if (name == "content-length")
            return TakeContentLength(value);
        if (name == "transfer-encoding")
            return TakeTransferCoding(value);
        if (name == "connection" || name == "proxy-connection") {
            m_bClose |= ZyvEqualsNoCaseA(value, "close");
        } else {
            ZyvHttpAddHeader(name, CZyvStringA(value), m_headers);
        }
        return true;
    }

    // Chunked is the one coding that we, and WinINet, undo; and only once. A body in any other coding, or in
    // more than one, would reach the caller as if it were the data, framing and all.
    bool TakeTransferCoding(std::string_view value) {
        if (value.empty())
            return true;
        if (m_bChunked || !ZyvEqualsNoCaseA(value, "chunked"))
            return FailFatal(kZyvBadTransferEncoding + CZyvString(CZyvStringA(value)));
        m_bChunked = true;
        if (m_bHeedChunked)
            m_length = CZyvHttpBody::kChunkedLength;
        return true;
    }

    bool TakeContentLength(std::string_view value) {
        if (m_bChunked)
            return true;
        if (m_length != CZyvHttpBody::kUnknownLength)
            return FailFatal(L"Duplicate Content-Length line in HTTP header");
        std::string_view rest = value;
        int64_t length;
        if (value.empty() || !TakeNumber(rest, 10, kMaxByteCount, length) || !rest.empty())
            return FailFatal(kZyvBadContentLength + CZyvString(CZyvStringA(value)));
        m_length = length;
        return true;
    }

    bool Fail(const CZyvString& text) { return ZyvFail(m_error, text); }
    bool FailFatal(const CZyvString& text) {
        m_bFatal = true;
        return Fail(text);
    }

    CZyvStringA& m_statusLine;
    CZyvHttpHeaderMap& m_headers;
    int64_t& m_length;
    const bool m_bHeedChunked;
    CZyvString& m_error;

    char m_line[kMaxLineLength];
    int m_lineLength = 0;
    int m_byteCount = 0;
    int m_headerLines = 0;
    bool m_bAfterCr = false;
    bool m_bClose = false;
    bool m_bChunked = false;
    bool m_bDone = false;
    bool m_bFatal = false;
};

} // namespace

bool ZyvHttpParseStatusLine(std::string_view line, int& status, CZyvStringA& statusText) {
    constexpr std::string_view kProtocol = "HTTP/1.";
    if (!line.starts_with(kProtocol))
        return false;
    line.remove_prefix(kProtocol.size());
    if (line.size() < 3 || ZyvDigitValue(line[0], 10) < 0 || line[1] != ' ' || ZyvDigitValue(line[2], 10) < 0)
        return false;
    line.remove_prefix(2);

    int64_t number;
    if (!TakeNumber(line, 10, INT_MAX, number) || (!line.empty() && line[0] != ' '))
        return false;
    status = static_cast<int>(number);
    statusText = CZyvStringA(line).Mid(1);
    return true;
}

CZyvString ZyvHttpBadStatusLine(const CZyvStringA& line) {
    return ZyvFormatted(L"Bad HTTP header Status-Line: '%S'", line.GetString());
}

bool ZyvHttpReadStatus(CZyvHttpByteSource& source, int64_t& length, CZyvHttpHeaderMap& headers, int& status,
                       CZyvStringA& statusText, bool& bClose, int& code, CZyvString& error) {
    status = 0;
    statusText.Empty();
    CZyvStringA line;
    if (!ZyvHttpReadHeaders(source, length, headers, line, bClose, code, error))
        return false;
    return ZyvHttpParseStatusLine(line.View(), status, statusText) ||
           ZyvNetFail(code, error, kZyvNetProtocol, ZyvHttpBadStatusLine(line));
}

bool ZyvHttpReadHeaders(CZyvHttpByteSource& source, int64_t& length, CZyvHttpHeaderMap& headers,
                        CZyvStringA& statusLine, bool& bClose, int& code, CZyvString& error) {
    bClose = false;
    CHeadParser parser(statusLine, headers, length, true, error);
    for (bool bFirstByte = true; !parser.IsDone(); bFirstByte = false) {
        char byte;
        bool bClosed;
        // A fault of the protocol is no lost connection, and would only come again.
        if (!source.ReadByte(byte, bClosed, code, error))
            return ZyvNetFail(code, error, bFirstByte && code != kZyvNetProtocol ? kZyvNetClosedEarly : code,
                              L"receiving HTTP header: " + error);
        if (bClosed)
            return ZyvNetFail(code, error, bFirstByte ? kZyvNetClosedEarly : kZyvNetConnection,
                              kZyvHeadCutShort);
        if (!parser.Put(byte))
            return ZyvNetFail(code, error, kZyvNetProtocol, error);
    }
    bClose = parser.WillClose();
    return true;
}

bool ZyvHttpParseRawHeaders(const CZyvStringA& text, CZyvStringA& statusLine, CZyvHttpHeaderMap& headers,
                            int64_t& length, bool& bFatal, CZyvString& error) {
    CHeadParser parser(statusLine, headers, length, false, error);
    bFatal = false;
    for (int i = 0; i < text.GetLength() && !parser.IsDone(); ++i) {
        if (!parser.Put(text[i])) {
            bFatal = parser.IsFatal();
            return false;
        }
    }
    return true;
}

void ZyvHttpAddHeader(const CZyvStringA& name, const CZyvStringA& value, CZyvHttpHeaderMap& headers) {
    auto* node = headers.Lookup(name);
    if (!node) {
        node = headers.SetAt(name, value);
    } else {
        // In place, and growing by half again: a copy of the whole per line would cost the square of the
        // count.
        int ignoredCode;
        CZyvString ignoredError;
        ZyvAppendReceived(node->value, (CZyvStringA("; ") + value).View(), ignoredCode, ignoredError);
    }
    if (node)
        node->value.Truncate(static_cast<int>(node->value.View().find_last_not_of(" ;") + 1));
}

bool ZyvHttpParseNumber(const CZyvStringA& text, int& number, int& code, CZyvString& error) {
    std::string_view rest = text.View();
    int64_t value;
    if (!TakeNumber(rest, 10, INT_MAX, value) || (!rest.empty() && rest[0] != ' '))
        return ZyvNetFail(code, error, kZyvNetBadInput, L"bad number: " + CZyvString(text));
    number = static_cast<int>(value);
    return true;
}

bool ZyvHttpParseChunkSize(const CZyvStringA& line, int64_t& size, int& code, CZyvString& error) {
    // A line without a digit is no last chunk: taken as one, it would cut the body short as a success.
    std::string_view rest = line.View();
    if (!TakeNumber(rest, 16, kMaxByteCount, size) || rest.size() == line.View().size() ||
        (!rest.empty() && rest[0] != ' ' && rest[0] != '\t'))
        return ZyvNetFail(code, error, kZyvNetProtocol, L"bad chunk length: " + CZyvString(line));
    return true;
}
