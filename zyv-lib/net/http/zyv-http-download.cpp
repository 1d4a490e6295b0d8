// Receives a body into a file.
#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-http-receive.h"

#include <string>

namespace {

constexpr size_t kBlockSize = 0x8000;
constexpr wchar_t kClosedInChunks[] = L"socket closed while receiving chunked body";

class CDownload {
public:
    CDownload(CZyvHttpByteSource& source, CZyvProgressCallback* callback, bool bReport,
              CZyvTime& lastActivity, int& code, CZyvString& error)
        : m_source(source), m_callback(callback), m_bReport(bReport), m_lastActivity(lastActivity),
          m_code(code), m_error(error) {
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
            if (!ZyvHttpReadChunkStart(m_source, kClosedInChunks, size, m_code, m_error) || !Receive(size))
                return false;
            if (m_bClosed)
                break;
            if (!ZyvHttpReadChunkEnd(m_source, kClosedInChunks, m_code, m_error))
                return false;
        }
        return true;
    }

    bool Receive(int64_t count) {
        while (count > 0 && !m_bClosed) {
            std::string_view bytes;
            if (!m_source.Read(count, bytes, m_bClosed, m_code, m_error))
                return ZyvFailIn(L"Downloading file: ", m_error);
            count -= bytes.size();
            if (!Store(bytes) || !ReportWholeBlocks())
                return false;
        }
        return true;
    }

    // Small pieces are gathered; large ones go from the socket's buffer straight to the file.
    bool Store(std::string_view bytes) {
        m_count += bytes.size();
        if (bytes.size() >= kBlockSize / 2)
            return WritePending() && m_file.Write(bytes.data(), bytes.size(), m_code, m_error);
        m_pending.append(bytes);
        return m_pending.size() < kBlockSize / 2 || WritePending();
    }

    bool WritePending() {
        const bool bWritten =
            m_pending.empty() || m_file.Write(m_pending.data(), m_pending.size(), m_code, m_error);
        m_pending.clear();
        return bWritten;
    }

    // The amounts do not depend on how the bytes happened to arrive.
    bool ReportWholeBlocks() {
        while (m_count - m_reported >= kBlockSize) {
            m_reported += kBlockSize;
            m_lastActivity = CZyvTime::Now();
            if (!CZyvProgressCallback::Progress(m_callback, kZyvProgressReceived, m_reported, m_bReport,
                                                m_code, m_error))
                return false;
        }
        return true;
    }

    CZyvHttpByteSource& m_source;
    CZyvProgressCallback* const m_callback;
    const bool m_bReport;
    CZyvTime& m_lastActivity;
    int& m_code;
    CZyvString& m_error;

    CZyvFileHandle m_file;
    std::string m_pending;
    int64_t m_count = 0;
    int64_t m_reported = 0;
    bool m_bClosed = false;
};

} // namespace

bool CZyvHttpConnection::ReceiveBodyToFile(CZyvHttpByteSource& source, const CZyvString& path,
                                           CZyvHttpResponse& response, CZyvTime& lastActivity, int& code,
                                           CZyvString& error) {
    int64_t& length = response.body.length;
    if (callback && callback->divisor != 0 && length != CZyvHttpBody::kChunkedLength)
        callback->divisor = length;

    CDownload download(source, callback, response.reportProgress, lastActivity, code, error);
    if (!download.Run(path, length))
        return false;
    length = download.GetCount();
    return true;
}
