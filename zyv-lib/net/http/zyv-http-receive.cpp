#include "zyv-lib/net/http/zyv-http-receive.h"

#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/transport/zyv-received-text.h"
#include "zyv-lib/net/transport/zyv-text-reader.h"

namespace {

constexpr wchar_t kClosedInChunks[] = L"socket closed while receiving chunked content";

bool FailTooLong(int64_t length, int& code, CZyvString& error) {
    return ZyvNetFail(code, error, kZyvNetBadInput, L"chunk too long: %lld", length);
}

bool ReadChunkLine(CZyvHttpByteSource& source, const wchar_t* closedText, CZyvStringA& line, int& code,
                   CZyvString& error) {
    bool bClosed;
    return ZyvReadLine([&source](auto&&... args) { return source.ReadByte(args...); }, line, bClosed, code,
                       error) &&
           (!bClosed || ZyvNetFail(code, error, kZyvNetConnection, closedText));
}

// Appends exactly `count` bytes, in the steps of ZyvAppendReceived as they come.
bool AppendExactly(CZyvHttpByteSource& source, int64_t count, CZyvStringA& text, int& code,
                   CZyvString& error) {
    for (int64_t left = count; left > 0;) {
        std::string_view block;
        bool bClosed;
        if (!source.Read(left, block, bClosed, code, error))
            return ZyvFailIn(L"receiving body: ", error);
        if (bClosed)
            return ZyvNetFail(code, error, kZyvNetConnection, kZyvBodyCutShort);
        if (!ZyvAppendReceived(text, block, code, error))
            return false;
        left -= block.size();
    }
    return true;
}

// Appends the data of the next chunk; a size of 0 was the last chunk's.
bool AppendChunk(CZyvHttpByteSource& source, CZyvStringA& text, int64_t& size, int& code, CZyvString& error) {
    if (!ZyvHttpReadChunkStart(source, kClosedInChunks, size, code, error))
        return false;
    if (size >= kZyvMemoryBodyLimit)
        return FailTooLong(size, code, error);
    return AppendExactly(source, size, text, code, error) &&
           ZyvHttpReadChunkEnd(source, kClosedInChunks, code, error);
}

// Each chunk straight onto the body, so that a large one is never held twice.
bool ReadChunks(CZyvHttpByteSource& source, CZyvStringA& body, int& code, CZyvString& error) {
    for (int64_t size = -1; size != 0;) {
        if (!AppendChunk(source, body, size, code, error))
            return false;
    }
    return true;
}

} // namespace

bool ZyvHttpReceiveBody(CZyvHttpByteSource& source, bool bReadToClose, int64_t length, CZyvStringA& body,
                        int& code, CZyvString& error) {
    body.Empty();
    switch (length) {
    case CZyvHttpBody::kChunkedLength: return ReadChunks(source, body, code, error);
    case CZyvHttpBody::kUnknownLength:
        return !bReadToClose ||
               ZyvReadTail([&source](auto&&... args) { return source.Read(args...); }, body, code, error);
    default: return ZyvHttpReadFixedBody(source, length, body, code, error);
    }
}

bool ZyvHttpReadFixedBody(CZyvHttpByteSource& source, int64_t length, CZyvStringA& text, int& code,
                          CZyvString& error) {
    if (length < 0 || length >= kZyvMemoryBodyLimit)
        return FailTooLong(length, code, error);
    text.Empty();
    return AppendExactly(source, length, text, code, error);
}

bool ZyvHttpReadChunk(CZyvHttpByteSource& source, CZyvStringA& data, int& code, CZyvString& error) {
    data.Empty();
    int64_t size = 0;
    return AppendChunk(source, data, size, code, error);
}

bool ZyvHttpReadChunkStart(CZyvHttpByteSource& source, const wchar_t* closedText, int64_t& size, int& code,
                           CZyvString& error) {
    CZyvStringA line;
    return ReadChunkLine(source, closedText, line, code, error) &&
           ZyvHttpParseChunkSize(line, size, code, error);
}

bool ZyvHttpReadChunkEnd(CZyvHttpByteSource& source, const wchar_t* closedText, int& code,
                         CZyvString& error) {
    CZyvStringA line;
    if (!ReadChunkLine(source, closedText, line, code, error))
        return false;
    return line.Trim().IsEmpty() ||
           ZyvNetFail(code, error, kZyvNetProtocol, L"bad chunk closing: " + CZyvString(line));
}
