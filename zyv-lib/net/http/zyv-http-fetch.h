// The network client's front door.
#pragma once

#include "zyv-lib/net/http/zyv-http-request.h"
#include "zyv-lib/net/http/zyv-http-response.h"
#include "zyv-lib/net/zyv-progress.h"

// Runs one exchange with an http or https URL on a connection of its own, or reads a file URL. It blocks the
// calling thread. True when the status was 200 to 299 or the file was read; else `code` is a ZyvNetError.
// `callback` may be null.
bool ZyvHttpFetchUrl(CZyvHttpResponse& response, CZyvHttpRequest& request, const CZyvStringA& method,
                     CZyvProgressCallback* callback, int& code, CZyvString& error);
