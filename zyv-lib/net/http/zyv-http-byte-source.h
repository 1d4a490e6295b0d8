// Where the bytes of an answer come from: our own socket, or what WinINet hands over as a body. The readers
// of heads and bodies take them from here, so that both transports read an answer by the same rules.
#pragma once

#include "zyv-lib/net/transport/zyv-socket.h"

#include <cstdint>
#include <string_view>

// For one thread at a time. That the peer has closed is no failure: it sets bClosed.
class CZyvHttpByteSource {
public:
    virtual ~CZyvHttpByteSource() = default;

    // Between 1 and maxCount bytes, or none with bClosed. They are valid until the next read. Never more
    // than maxCount is taken from the peer, so that a reader can stop at an answer's end.
    virtual bool Read(int64_t maxCount, std::string_view& block, bool& bClosed, int& code,
                      CZyvString& error) = 0;

    bool ReadByte(char& byte, bool& bClosed, int& code, CZyvString& error) {
        std::string_view block;
        if (!Read(1, block, bClosed, code, error))
            return false;
        if (!bClosed)
            byte = block.front();
        return true;
    }
};

// Reads through the socket's buffer; the socket is not owned, and outlives this.
class CZyvSocketByteSource final : public CZyvHttpByteSource {
public:
    explicit CZyvSocketByteSource(CZyvSocket& socket) : m_socket(socket) {}

    bool Read(int64_t maxCount, std::string_view& block, bool& bClosed, int& code,
              CZyvString& error) override {
        return m_socket.ReceiveBlock(maxCount, block, bClosed, code, error);
    }

private:
    CZyvSocket& m_socket;
};
