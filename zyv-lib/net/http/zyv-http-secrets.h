// Keeps credentials, tickets and cookies away from the log and from other sites.
#pragma once

#include "zyv-lib/net/http/zyv-http-response.h"

// The record's own request lines for a log line: masked, in lower case and joined by "|".
CZyvStringA ZyvHttpDescribeRequestHeaders(const CZyvHttpResponse& response);
// The answer's headers for a log line: masked, as "name=value|".
CZyvStringA ZyvHttpDescribeResponseHeaders(const CZyvHttpResponse& response);
// A URL for a log line or an error text: with "..." for its user name and password.
CZyvString ZyvHttpDescribeUrl(const CZyvString& url);

// The header lines without those named Authorization and Cookie.
CZyvStringA ZyvHttpWithoutSiteSecrets(const CZyvStringA& lines);
// The same for Proxy-Authorization.
CZyvStringA ZyvHttpWithoutProxySecrets(const CZyvStringA& lines);
