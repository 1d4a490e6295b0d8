#include "zyv-lib/net/http/zyv-http-receive.h"

#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/transport/zyv-received-text.h"

namespace {

constexpr wchar_t kClosedInChunks[] = L"socket closed while receiving chunked content";

bool ReadChunkLine(CZyvSocket& socket, const wchar_t* closedText, CZyvStringA& line, int& code,
                   CZyvString& error) {
    bool bClosed;
    return socket.ReadLine(line, bClosed, code, error) &&
           (!bClosed || ZyvNetFail(code, error, kZyvNetConnection, closedText));
}

bool ReadChunks(CZyvSocket& socket, CZyvStringA& body, int& code, CZyvString& error) {
    CZyvStringA data;
    do {
        if (!ZyvHttpReadChunk(socket, data, code, error) ||
            !ZyvAppendReceived(body, data.View(), code, error))
            return false;
    } while (!data.IsEmpty());
    return true;
}

} // namespace

bool ZyvHttpReceiveBody(CZyvSocket& socket, bool bReadToClose, int64_t length, CZyvStringA& body, int& code,
                        CZyvString& error) {
    body.Empty();
    switch (length) {
    case CZyvHttpBody::kChunkedLength: return ReadChunks(socket, body, code, error);
    case CZyvHttpBody::kUnknownLength: return !bReadToClose || socket.ReadTail(body, code, error);
    default: return ZyvHttpReadFixedBody(socket, length, body, code, error);
    }
}

bool ZyvHttpReadFixedBody(CZyvSocket& socket, int64_t length, CZyvStringA& text, int& code,
                          CZyvString& error) {
    if (length < 0 || length >= kZyvMemoryBodyLimit)
        return ZyvNetFail(code, error, kZyvNetBadInput, L"chunk too long: %lld", length);
    text.Empty();
    if (length > 0 && !text.PrepareWrite(static_cast<int>(length)))
        return ZyvNetFailNoMemory(code, error, length);

    while (text.GetLength() < length) {
        std::string_view block;
        bool bClosed;
        if (!socket.ReceiveBlock(length - text.GetLength(), block, bClosed, code, error))
            return ZyvFailIn(L"receiving body: ", error);
        if (bClosed)
            return ZyvNetFail(code, error, kZyvNetConnection, kZyvBodyCutShort);
        text += block;
    }
    return true;
}

bool ZyvHttpReadChunk(CZyvSocket& socket, CZyvStringA& data, int& code, CZyvString& error) {
    int64_t size;
    return ZyvHttpReadChunkStart(socket, kClosedInChunks, size, code, error) &&
           ZyvHttpReadFixedBody(socket, size, data, code, error) &&
           ZyvHttpReadChunkEnd(socket, kClosedInChunks, code, error);
}

bool ZyvHttpReadChunkStart(CZyvSocket& socket, const wchar_t* closedText, int64_t& size, int& code,
                           CZyvString& error) {
    CZyvStringA line;
    return ReadChunkLine(socket, closedText, line, code, error) &&
           ZyvHttpParseChunkSize(line, size, code, error);
}

bool ZyvHttpReadChunkEnd(CZyvSocket& socket, const wchar_t* closedText, int& code, CZyvString& error) {
    CZyvStringA line;
    if (!ReadChunkLine(socket, closedText, line, code, error))
        return false;
    return line.Trim().IsEmpty() ||
           ZyvNetFail(code, error, kZyvNetProtocol, L"bad chunk closing: " + CZyvString(line));
}
