// The bytes that WinINet hands over as an answer's body.
#pragma once

#include "zyv-lib/net/http/zyv-http-byte-source.h"

#include <wininet.h>

#include <vector>

// The request handle is not owned, and outlives this. The end of what WinINet hands over counts as closed.
class CZyvWinInetByteSource final : public CZyvHttpByteSource {
public:
    explicit CZyvWinInetByteSource(HINTERNET request) : m_request(request) {}

    // WinINet waits until it has all the bytes it was asked for, or the end: a read of more than the answer
    // still owes would wait for bytes that may never come.
    bool Read(int64_t maxCount, std::string_view& block, bool& bClosed, int& code,
              CZyvString& error) override;

private:
    const HINTERNET m_request;
    std::vector<char> m_buffer;
};
