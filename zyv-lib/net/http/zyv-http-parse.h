// Reads the head of an answer: its status line and its headers.
//
// `length` becomes the announced byte count, or one of CZyvHttpBody's two reserved values. The headers that
// govern the transfer (Content-Length, Transfer-Encoding, Connection, Proxy-Connection) never enter the map.
#pragma once

#include "zyv-lib/net/http/zyv-http-byte-source.h"
#include "zyv-lib/net/http/zyv-http-response.h"

inline constexpr wchar_t kZyvBadContentLength[] = L"Bad Content-Length HTTP header: ";
inline constexpr wchar_t kZyvBadTransferEncoding[] = L"Unsupported Transfer-Encoding HTTP header: ";
inline constexpr wchar_t kZyvHeadCutShort[] = L"socket closed while receiving HTTP header";

// A head stays within both: all its bytes, line ends included, and its header lines. Peers keep to far less.
inline constexpr int kZyvMaxHeadBytes = 300 * 1024;
inline constexpr int kZyvMaxHeadLines = 1000;
inline constexpr wchar_t kZyvHeadTooLong[] = L"HTTP header longer than %d bytes";
inline constexpr wchar_t kZyvHeadTooManyLines[] = L"HTTP header of more than %d lines";
// Answers that only tell how the request is going, before the final one: each head has the bounds above, and
// there are no more of them than this.
inline constexpr int kZyvMaxInterimAnswers = 20;
inline constexpr wchar_t kZyvTooManyInterim[] = L"More than %d informational answers before the final one";

// bClose tells that the peer will close after this answer.
bool ZyvHttpReadStatus(CZyvHttpByteSource& source, int64_t& length, CZyvHttpHeaderMap& headers, int& status,
                       CZyvStringA& statusText, bool& bClose, int& code, CZyvString& error);
// The same, with the status line left unread.
bool ZyvHttpReadHeaders(CZyvHttpByteSource& source, int64_t& length, CZyvHttpHeaderMap& headers,
                        CZyvStringA& statusLine, bool& bClose, int& code, CZyvString& error);
// For the text that WinINet gives, which has dealt with a chunked transfer coding; other codings are refused
// as on the socket. A fault keeps the headers before it. bFatal tells a fault that leaves the body's framing
// in doubt or passes a bound of the head: WinINet has read on regardless, and the answer must not be used.
bool ZyvHttpParseRawHeaders(const CZyvStringA& text, CZyvStringA& statusLine, CZyvHttpHeaderMap& headers,
                            int64_t& length, bool& bFatal, CZyvString& error);
// As in "HTTP/1.1 200 OK". False for anything else.
bool ZyvHttpParseStatusLine(std::string_view line, int& status, CZyvStringA& statusText);
// The text of a status line that ZyvHttpParseStatusLine refused.
CZyvString ZyvHttpBadStatusLine(const CZyvStringA& line);

// Joins the values of a repeated name with "; ", in time that grows with their size.
void ZyvHttpAddHeader(const CZyvStringA& name, const CZyvStringA& value, CZyvHttpHeaderMap& headers);

// Decimal digits up to the end or a space.
bool ZyvHttpParseNumber(const CZyvStringA& text, int& number, int& code, CZyvString& error);
// At least one hexadecimal digit, up to the end or a blank; so no chunk extensions.
bool ZyvHttpParseChunkSize(const CZyvStringA& line, int64_t& size, int& code, CZyvString& error);
