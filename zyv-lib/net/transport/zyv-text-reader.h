// Reading a line, or all until the peer closes, from wherever the bytes come. The callers give the bytes
// through a function, so that our socket and any other source are read by the same rules.
#pragma once

#include "zyv-lib/net/transport/zyv-received-text.h"
#include "zyv-lib/net/transport/zyv-socket.h"

// Without its CR and LF. `receiveByte(byte, bClosed, code, error)` gives the next byte, or none with bClosed;
// a closed peer ends the line. Whatever the result, `line` holds what was read.
template <class ReceiveByte>
bool ZyvReadLine(ReceiveByte&& receiveByte, CZyvStringA& line, bool& bClosed, int& code, CZyvString& error) {
    line.Truncate(0);
    for (bool bAfterCr = false;;) {
        char byte = 0;
        if (!receiveByte(byte, bClosed, code, error))
            return ZyvFailIn(L"receiving line: ", error);
        if (bClosed || byte == '\n')
            return true;

        if (byte == '\r')
            bAfterCr = true;
        else if (bAfterCr)
            return ZyvNetFail(code, error, kZyvNetProtocol, L"No LF after CR at the end of line");
        else if (line.GetLength() == CZyvSocket::kMaxLineLength)
            return ZyvNetFail(code, error, kZyvNetProtocol, L"line too long");
        else
            line.AppendChar(byte);
    }
}

// Appends all that comes until the peer closes, within the limits of ZyvAppendReceived.
// `receiveBlock(maxCount, block, bClosed, code, error)` gives up to maxCount bytes, or none with bClosed.
template <class ReceiveBlock>
bool ZyvReadTail(ReceiveBlock&& receiveBlock, CZyvStringA& text, int& code, CZyvString& error) {
    for (bool bClosed = false; !bClosed;) {
        std::string_view block;
        if (!receiveBlock(int64_t{CZyvSocket::kBufferSize}, block, bClosed, code, error) ||
            !ZyvAppendReceived(text, block, code, error))
            return ZyvFailIn(L"getting tail: ", error);
    }
    return true;
}
