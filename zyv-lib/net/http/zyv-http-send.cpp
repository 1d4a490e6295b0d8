// Writing a request's head and body.
#include "zyv-lib/net/http/zyv-http-send.h"

#include "zyv-lib/net/http/zyv-http-connection.h"
#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/portable/util/zyv-osver.h"

namespace {

// Where nobody can tell the blocks apart, this many are read together, which saves system calls. The socket
// still sends one at a time, since its time-out is for one send.
constexpr int kUnwatchedBlocksAtOnce = 8;

} // namespace

bool ZyvHttpSendBlocks(CZyvHttpUploadSource& source, const CZyvHttpResponse& response,
                       CZyvProgressCallback* callback,
                       const std::function<bool(std::string_view)>& writeBlock, int& code,
                       CZyvString& error) {
    code = kZyvNetOk;
    if (!source.Rewind(code, error))
        return false;
    const bool bWatched = source.reopenPerBlock || (callback && response.reportProgress);
    int64_t total = 0;
    for (;;) {
        int count;
        if (!source.ReadBlocks(bWatched ? 1 : kUnwatchedBlocksAtOnce, count, code, error))
            return false;
        if (count == 0)
            break;
        total += count;
        if (!writeBlock(std::string_view(source.GetBlock(), count)) ||
            !CZyvProgressCallback::Progress(callback, kZyvProgressSent, total, response.reportProgress, code,
                                            error))
            return false;
    }
    const int64_t promised = response.requestBodyLength;
    return total == promised ||
           ZyvNetFail(code, error, kZyvNetProtocol,
                      L"Uploaded file %s than promised: expected %lld, actual %lld bytes",
                      total > promised ? L"longer" : L"shorter", promised, total);
}

bool CZyvHttpConnection::BuildRequestHead(const CZyvStringA& requestLine, const CZyvStringA& extraLines,
                                          int64_t contentLength, int& code, CZyvString& error) {
    CZyvStringA head = requestLine + "\r\n";
    head.AppendFormat("Content-Length: %lld\r\n", contentLength);
    head += extraLines;
    if (!origin.host.IsEmpty())
        head += "Host: " + origin.host + "\r\n";
    head += "Connection: Keep-Alive\r\n"
            "Pragma: no-cache\r\n"
            "Cache-Control: no-cache\r\n";
    head.AppendFormat("User-Agent: %s%s (%S)\r\n\r\n", kZyvHttpAgentName, kZyvHttpAgentVersion,
                      ZyvGetOsInfo().name.GetString());
    return socket.WriteString(head, code, error);
}

bool CZyvHttpConnection::SendUpload(CZyvHttpUploadSource& source, const CZyvHttpResponse& response,
                                    CZyvTime& lastActivity, int& code, CZyvString& error) {
    const auto writeBlock = [&](std::string_view block) {
        if (!socket.WriteBytes(block.data(), block.size(), code, error))
            return ZyvFailIn(L"Cannot write remote file: ", error);
        lastActivity = CZyvTime::Now();
        return true;
    };
    return ZyvHttpSendBlocks(source, response, callback, writeBlock, code, error);
}

bool CZyvHttpConnection::WriteWinInet(HINTERNET request, const void* bytes, DWORD count, int64_t& total,
                                      int& code, CZyvString& error) {
    DWORD written = 0;
    const bool bWrote = InternetWriteFile(request, bytes, count, &written);
    total += written;
    if (!bWrote) {
        ZyvWinInetErrorText(code, error);
        return ZyvFailIn(L"cannot upload file: ", error);
    }
    return written == count || ZyvNetFail(code, error, kZyvNetConnection,
                                          L"written less than expected: %d != %d", count, written);
}
