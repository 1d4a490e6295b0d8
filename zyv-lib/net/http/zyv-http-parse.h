// Reads the head of an answer: its status line and its headers.
//
// `length` becomes the announced byte count, or one of CZyvHttpBody's two reserved values. The headers that
// govern the transfer (Content-Length, Transfer-Encoding, Connection, Proxy-Connection) never enter the map.
#pragma once

#include "zyv-lib/net/http/zyv-http-response.h"

inline constexpr wchar_t kZyvBadContentLength[] = L"Bad Content-Length HTTP header: ";
inline constexpr wchar_t kZyvBadTransferEncoding[] = L"Unsupported Transfer-Encoding HTTP header: ";
inline constexpr wchar_t kZyvHeadCutShort[] = L"socket closed while receiving HTTP header";

// bClose tells that the peer will close after this answer.
bool ZyvHttpReadStatus(CZyvSocket& socket, int64_t& length, CZyvHttpHeaderMap& headers, int& status,
                       CZyvStringA& statusText, bool& bClose, int& code, CZyvString& error);
// The same, with the status line left unread.
bool ZyvHttpReadHeaders(CZyvSocket& socket, int64_t& length, CZyvHttpHeaderMap& headers,
                        CZyvStringA& statusLine, bool& bClose, int& code, CZyvString& error);
// For the text that WinINet gives, which has dealt with a chunked transfer coding; other codings are refused
// as on the socket. A fault keeps the headers before it.
bool ZyvHttpParseRawHeaders(const CZyvStringA& text, CZyvStringA& statusLine, CZyvHttpHeaderMap& headers,
                            int64_t& length, CZyvString& error);

// Joins the values of a repeated name with "; ".
void ZyvHttpAddHeader(const CZyvStringA& name, const CZyvStringA& value, CZyvHttpHeaderMap& headers);

// Decimal digits up to the end or a space.
bool ZyvHttpParseNumber(const CZyvStringA& text, int& number, int& code, CZyvString& error);
// At least one hexadecimal digit, up to the end or a blank; so no chunk extensions.
bool ZyvHttpParseChunkSize(const CZyvStringA& line, int64_t& size, int& code, CZyvString& error);
