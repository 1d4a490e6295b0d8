// OpenSSL's errors as text. Its queue belongs to the calling thread. Use these after ZyvSslInit.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

CZyvString ZyvSslErrorString(unsigned long sslError);

// Takes the oldest error off the queue. The location is the source file and line that raised it.
CZyvString ZyvSslLastErrorText(bool bWithLocation);

// Empties the queue, one line for each error.
CZyvString ZyvSslErrorQueueText(bool bWithLocation);
