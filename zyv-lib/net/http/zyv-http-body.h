#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstdint>

class CZyvSocket;

// The body of an answer, in memory or in a file. To have a successful answer written to a file of your own,
// set `filePath` before the exchange.
struct CZyvHttpBody {
    // The two values of `length` that are no byte counts.
    static constexpr int64_t kUnknownLength = INT64_MAX;
    static constexpr int64_t kChunkedLength = INT64_MAX - 1;
    static constexpr bool IsByteCount(int64_t length) { return length < kChunkedLength; }

    CZyvHttpBody() = default;
    CZyvHttpBody(const CZyvHttpBody&) = delete;
    CZyvHttpBody& operator=(const CZyvHttpBody&) = delete;
    ~CZyvHttpBody() { Empty(); }

    // Deletes a temporary file. The path of the caller's own file stays.
    void Empty();
    // Makes this a complete body in memory.
    void SetMemoryText(const CZyvStringA& text);
    // Receives what is still pending of this body, so that the socket can carry another exchange.
    bool Drain(CZyvSocket& socket, int& code, CZyvString& error);
    // For log lines.
    CZyvStringA Describe() const;

    int64_t length = 0; // as announced; once the body is received, its byte count
    CZyvStringA memoryText;
    CZyvString filePath;
    bool complete = false;
    bool temporaryFile = false; // the file is ours to delete
};
