// A socket's traffic, and its two buffers.
#include "zyv-lib/net/transport/zyv-socket.h"
#include "zyv-lib/net/transport/zyv-text-reader.h"
#include "zyv-lib/net/zyv-progress.h"

#include <algorithm>

namespace {

constexpr ZyvAssertSite kSendOfNothing{"zyv-socket", __LINE__};
constexpr int kBrokenPipe = 0; // in the table of WinSock errors

} // namespace

// Refill and Send ask this before they touch the socket, so a stop takes effect at the next
// transfer.
bool CZyvSocket::CheckNotStopped(int& code, CZyvString& error) const {
    return !m_bStopped || ZyvNetFail(code, error, kZyvNetStopped, L"stopped by user");
}

// The buffer is emptied first, so a failure leaves no old bytes to be read again. Success with a
// length still at 0 means that the peer has closed.
bool CZyvSocket::Refill(int& code, CZyvString& error) {
    m_receiveLength = m_readPosition = 0;
    return CheckNotStopped(code, error) && (m_bTls ? ReceiveTls(code, error) : ReceivePlain(code, error));
}

bool CZyvSocket::ReceivePlain(int& code, CZyvString& error) {
    const int count = recv(m_socket, m_receiveBuffer.get(), kReceiveBufferSize, 0);
    if (count == SOCKET_ERROR)
        return Abort(WSAGetLastError(), "receiving data", code, error);
    m_receiveLength = count;
    return true;
}

// The block is a view into the receive buffer, valid only until the next refill. It holds what is
// there and does not wait for more: with 300 bytes unread and a maxCount of 1000 it has 300.
bool CZyvSocket::ReceiveBlock(int64_t maxCount, std::string_view& block, bool& bClosed, int& code,
                              CZyvString& error) {
    block = {};
    bClosed = false;
    if (m_readPosition == m_receiveLength && !Refill(code, error))
        return false;
    // A buffer that was read to its end has a length above 0 and was refilled above, so 0 here can
    // only come from a refill that brought nothing.
    bClosed = m_receiveLength == 0;
    const int count = static_cast<int>(std::clamp<int64_t>(maxCount, 0, m_receiveLength - m_readPosition));
    block = std::string_view(m_receiveBuffer.get() + m_readPosition, count);
    m_readPosition += count;
    return true;
}

bool CZyvSocket::ReceiveByte(char& byte, bool& bClosed, int& code, CZyvString& error) {
    std::string_view block;
    if (!ReceiveBlock(1, block, bClosed, code, error))
        return false;
    // After a close the block is empty and has no front, so byte keeps its old value.
    if (!bClosed)
        byte = block.front();
    return true;
}

bool CZyvSocket::ReadLine(CZyvStringA& line, bool& bClosed, int& code, CZyvString& error) {
    return ZyvReadLine([this](auto&&... args) { return ReceiveByte(args...); }, line, bClosed, code, error);
}

bool CZyvSocket::ReadTail(CZyvStringA& text, int& code, CZyvString& error) {
    return ZyvReadTail([this](auto&&... args) { return ReceiveBlock(args...); }, text, code, error);
}

// Goes past m_sendBuffer: bytes that were put there and not yet flushed would reach the peer after
// these.
bool CZyvSocket::Send(const void* bytes, int count, int& code, CZyvString& error) {
    if (!ZyvVerify(count > 0, kSendOfNothing))
        return ZyvNetFail(code, error, kZyvNetBadInput, L"nothing to send");
    if (!CheckNotStopped(code, error))
        return false;
    // What has arrived stays to be read: a server may answer before it has all of a request.
    const char* first = static_cast<const char*>(bytes);
    return m_bTls ? SendTls(first, count, code, error) : SendPlain(first, count, code, error);
}

bool CZyvSocket::SendPlain(const char* bytes, int count, int& code, CZyvString& error) {
    const int sent = send(m_socket, bytes, count, 0);
    if (sent == count)
        return true;
    if (sent == SOCKET_ERROR)
        return Abort(WSAGetLastError(), "sending data", code, error);
    // A short write is not continued but ends in an error. The detail is added after Abort, which
    // is given the error text to fill.
    Abort(kBrokenPipe, "sending data", code, error);
    error += L": written wrong number of chars";
    return false;
}

bool CZyvSocket::ReportsProgress() const {
    return m_callback && m_callback->multiplier > 0;
}

// Send refuses a count of 0, so an empty buffer has to count as sent here.
bool CZyvSocket::SendPartOfWrite(const char* bytes, int count, int& code, CZyvString& error) {
    if (count == 0 || Send(bytes, count, code, error))
        return true;
    // A server that wants a certificate from us would only refuse again: that is kept as it is.
    if (code != kZyvNetProtocol)
        code = kZyvNetConnection;
    return false;
}

// Sends only when the buffer is full, so after success at least one byte is free. The length is
// set to 0 before the bytes go out, so a failed send drops them and they are never sent twice.
bool CZyvSocket::MakeRoom(int& code, CZyvString& error) {
    return m_sendLength < kBufferSize ||
           (CZyvProgressCallback::Progress(m_callback, kZyvProgressSent, m_takenCount, ReportsProgress(),
                                           code, error) &&
            SendPartOfWrite(m_sendBuffer, std::exchange(m_sendLength, 0), code, error));
}

bool CZyvSocket::PutByte(char byte, int& code, CZyvString& error) {
    if (!MakeRoom(code, error))
        return false;
    m_sendBuffer[m_sendLength++] = byte;
    ++m_takenCount;
    return true;
}

bool CZyvSocket::WriteBytes(const void* bytes, int count, int& code, CZyvString& error) {
    // The count is a member because MakeRoom reports it as progress. It covers bytes that are
    // copied but not yet sent, so success does not mean that they have left: that takes a Flush.
    for (m_takenCount = 0; m_takenCount < count;) {
        const char* next = static_cast<const char*>(bytes) + m_takenCount;
        const int left = count - m_takenCount;
        // Without progress reports, a write of two whole buffers and 10 bytes first sends what was
        // buffered before, to keep the order, then both blocks directly, and copies the last 10.
        if (left >= kBufferSize && !ReportsProgress()) {
            // Nobody hears of the full buffers, so a whole block need not be copied through ours.
            if (!SendPartOfWrite(m_sendBuffer, std::exchange(m_sendLength, 0), code, error) ||
                !SendPartOfWrite(next, kBufferSize, code, error))
                return false;
            m_takenCount += kBufferSize;
        } else {
            if (!MakeRoom(code, error))
                return false;
            // MakeRoom has left room for at least one byte, so each pass moves the loop on.
            const int taken = std::min(left, kBufferSize - m_sendLength);
            std::memcpy(m_sendBuffer + m_sendLength, next, taken);
            m_sendLength += taken;
            m_takenCount += taken;
        }
    }
    return true;
}

bool CZyvSocket::WriteString(const CZyvStringA& text, int& code, CZyvString& error) {
    return WriteBytes(text.GetString(), text.GetLength(), code, error);
}

// Unlike SendPartOfWrite, this hands on the error code from Send unchanged.
bool CZyvSocket::Flush(int& code, CZyvString& error) {
    return m_sendLength == 0 || Send(m_sendBuffer, std::exchange(m_sendLength, 0), code, error);
}
