#pragma once

#include "zyv-lib/net/http/zyv-http-response.h"
#include "zyv-lib/net/zyv-progress.h"

#include <functional>
#include <string_view>

// Hands the source's blocks, from its start, to `writeBlock`, which fills code and text when it fails.
// Reports the progress, and fails when the file turns out not to have the record's request body length.
bool ZyvHttpSendBlocks(CZyvHttpUploadSource& source, const CZyvHttpResponse& response,
                       CZyvProgressCallback* callback,
                       const std::function<bool(std::string_view)>& writeBlock, int& code, CZyvString& error);
