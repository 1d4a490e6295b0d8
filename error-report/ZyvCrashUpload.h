#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

class CZyvProgressCallback;

// Posts a form with the parts "name" and "dump", the zip, to http://host/path, and waits for the answer.
// `path` begins with its slash. A failure gives the code and text of the step that failed.
// The form's file stays in the temporary folder. A progress callback hears of each block sent and received.
bool ZyvUploadCrashDump(const CZyvStringA& name, const CZyvStringA& host, const CZyvStringA& path,
                        const CZyvString& zipPath, CZyvStringA& responseBody, int& code, CZyvString& error,
                        CZyvProgressCallback* progress = nullptr);
