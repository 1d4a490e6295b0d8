/*
 * Turns OpenSSL's error codes into wide text, for a given code, for the oldest queued error or for
 * the whole queue. ZyvSslErrorQueueText only peeks; its loop ends because each ZyvSslLastErrorText
 * takes one entry off.
 */
#include "zyv-lib/net/transport/zyv-ssl-error.h"

#include <openssl/err.h>

CZyvString ZyvSslErrorString(unsigned long sslError) {
    char text[1024];
    ERR_error_string_n(sslError, text, sizeof text);
    return CZyvString(text);
}

CZyvString ZyvSslLastErrorText(bool bWithLocation) {
    const char* file = "";
    int line = 0;
    const char* data = "";
    int flags = 0;
    const unsigned long sslError = ERR_get_error_all(&file, &line, nullptr, &data, &flags);

    CZyvString text;
    if (bWithLocation)
        text.Format(L"%S(%d): ", file, line);
    text.AppendFormat(L"%s[%x]", ZyvSslErrorString(sslError).GetString(), sslError);
    // The extra data is printable text only when ERR_TXT_STRING is set.
    if ((flags & ERR_TXT_STRING) && *data)
        text.AppendFormat(L" (%S)", data);
    return text;
}

CZyvString ZyvSslErrorQueueText(bool bWithLocation) {
    CZyvString text;
    while (ERR_peek_error() != 0)
        text += ZyvSslLastErrorText(bWithLocation) + L'\n';
    return text;
}
