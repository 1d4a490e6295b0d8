// Receives a body from the connection's socket into a file.
#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-http-receive.h"

#include <vector>

namespace {

constexpr size_t kBlockSize = 0x8000;
constexpr wchar_t kClosedInChunks[] = L"socket closed while receiving chunked body";

class CDownload {
public:
    CDownload(CZyvHttpConnection& connection, bool bReport, CZyvTime& lastActivity, int& code,
              CZyvString& error)
        : m_socket(connection.socket), m_callback(connection.callback), m_bReport(bReport),
          m_lastActivity(lastActivity), m_code(code), m_error(error) {
        m_pending.reserve(kBlockSize);
    }

    bool Run(const CZyvString& path, int64_t length) {
        if (!ZyvOpenFileForWrite(path, m_file, false, m_code, m_error))
            return false;
        if (!(length == CZyvHttpBody::kChunkedLength ? ReceiveChunks() : Receive(length)))
            return false;
        if (!WritePending() || !m_file.CloseChecked(m_code, m_error))
            return false;
        return !m_bClosed || length == CZyvHttpBody::kUnknownLength ||
               ZyvNetFail(m_code, m_error, kZyvNetConnection, kZyvDownloadCutShort);
    }

    int64_t GetCount() const { return m_count; }

private:
    // Both also stop, with true, when the peer closes in the data.
    bool ReceiveChunks() {
        for (int64_t size = -1; size != 0;) {
            if (!ZyvHttpReadChunkStart(m_socket, kClosedInChunks, size, m_code, m_error) || !Receive(size))
                return false;
            if (m_bClosed)
                break;
            if (!ZyvHttpReadChunkEnd(m_socket, kClosedInChunks, m_code, m_error))
                return false;
        }
        return true;
    }

    bool Receive(int64_t count) {
        while (count > 0 && !m_bClosed) {
            const int64_t room = kBlockSize - m_pending.size();
            std::string_view bytes;
            if (!m_socket.ReceiveBlock(std::min(count, room), bytes, m_bClosed, m_code, m_error))
                return ZyvNetFailIn(L"Downloading file: ", m_error);
            count -= bytes.size();
            if (!Collect(bytes))
                return false;
        }
        return true;
    }

    // The file gets whole blocks, and each is reported.
    bool Collect(std::string_view bytes) {
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
        if (m_pending.size() < kBlockSize)
            return true;
        if (!WritePending())
            return false;
        m_lastActivity = CZyvTime::Now();
        return CZyvProgressCallback::Progress(m_callback, kZyvProgressReceived, m_count, m_bReport, m_code,
                                              m_error);
    }

    bool WritePending() {
        if (!m_pending.empty() && !m_file.Write(m_pending.data(), m_pending.size(), m_code, m_error))
            return false;
        m_count += m_pending.size();
        m_pending.clear();
        return true;
    }

    CZyvSocket& m_socket;
    CZyvProgressCallback* const m_callback;
    const bool m_bReport;
    CZyvTime& m_lastActivity;
    int& m_code;
    CZyvString& m_error;

    CZyvFileHandle m_file;
    std::vector<char> m_pending;
    int64_t m_count = 0; // written to the file
    bool m_bClosed = false;
};

} // namespace

bool CZyvHttpConnection::ReceiveBodyToFile(const CZyvString& path, CZyvHttpResponse& response,
                                           CZyvTime& lastActivity, int& code, CZyvString& error) {
    int64_t& length = response.body.length;
    if (callback && callback->divisor != 0 && length != CZyvHttpBody::kChunkedLength)
        callback->divisor = length;

    CDownload download(*this, response.reportProgress, lastActivity, code, error);
    if (!download.Run(path, length))
        return false;
    length = download.GetCount();
    return true;
}
