// 64 MiB between a file and a loopback server: our client against bare WinSock loops, and against WinINet.
// The peers move blocks of 32 KiB.
#include "bench/measure.h"
#include "bench/rows.h"
#include "stand-ins/browser/heap-usage.h"
#include "tests/support/loopback-port.h"
#include "stand-ins/common/thread.h"
#include "tests/support/temp-folder.h"
#include "zyv-lib/net/http/zyv-http-fetch.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kMebibyte = 1 << 20;
constexpr int kBodySize = 64 * kMebibyte;
constexpr int kBlockSize = 0x8000;

using InternetHandle = CZyvHolder<HINTERNET, InternetCloseHandle>;

std::string MakeHead(const char* firstLine, int length) {
    return firstLine + ("\r\nContent-Length: " + std::to_string(length)) + "\r\nConnection: close\r\n\r\n";
}

// Takes the head and nothing more. Empty when the peer closes first.
std::string ReadHead(const CLoopbackPeer& peer) {
    constexpr std::string_view kEnd = "\r\n\r\n";
    char bytes[1024];
    for (int count; (count = recv(peer.Get(), bytes, sizeof bytes, MSG_PEEK)) > 0;) {
        if (const size_t end = std::string_view(bytes, count).find(kEnd); end != kEnd.npos)
            return std::string(bytes, recv(peer.Get(), bytes, end + kEnd.size(), 0));
    }
    return {};
}

// Answers a GET with the body, and swallows that of a POST. Its large blocks keep it from being the
// bottleneck.
class CServer {
public:
    ~CServer() {
        m_bEnding = true;
        port.Connect();
    }

    std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(port.Number()) + L"/"; }

    const CLoopbackPort port;

private:
    void Serve(const CLoopbackPeer& peer) {
        const std::string head = ReadHead(peer);
        if (head.starts_with("GET")) {
            peer.Write(MakeHead("HTTP/1.1 200 OK", kBodySize));
            for (int sent = 0; sent < kBodySize; sent += kMebibyte)
                peer.Write(m_block);
        } else if (head.starts_with("POST")) {
            int left = kBodySize;
            for (int count; left > 0 && (count = recv(peer.Get(), m_block.data(), kMebibyte, 0)) > 0;)
                left -= count;
            if (left == 0)
                peer.Write(MakeHead("HTTP/1.1 200 OK", 0));
        }
    }

    std::string m_block = std::string(kMebibyte, 'x');
    std::atomic<bool> m_bEnding = false;
    standin::CThread m_thread{[this] {
        while (!m_bEnding)
            Serve(port.Accept());
    }};
};

// Looks at the heaps after each mebibyte of a transfer.
class CMemoryWatch : public CZyvProgressCallback {
public:
    double ExtraMebibytes() const {
        Expect(m_peak > 0, "the transfer reported no progress");
        return (static_cast<double>(m_peak) - m_before) / kMebibyte;
    }

    bool OnProgress(int, int64_t amount, int&, CZyvString&) override {
        if (amount % kMebibyte == 0)
            m_peak = std::max(m_peak, standin::HeapBytesInUse());
        return true;
    }
    bool IsStopRequested() override { return false; }
    void Log(int, const CZyvString&) override {}
    bool IsLogLevelOn(int) override { return false; }

private:
    const size_t m_before = standin::HeapBytesInUse();
    size_t m_peak = 0;
};

// The downloads write the file that the uploads read.
class CTransfers {
public:
    void DownloadWithOurs(CMemoryWatch* watch = nullptr) {
        CZyvHttpResponse response;
        response.body.filePath = m_path.c_str();
        Fetch(response, "GET", watch);
        ExpectWholeFile();
    }

    void UploadWithOurs(CMemoryWatch* watch = nullptr) {
        CZyvHttpUploadSource source;
        source.filePath = m_path.c_str();
        CZyvHttpResponse response;
        response.uploadSource = &source;
        Fetch(response, "POST", watch);
    }

    void DownloadRaw() {
        const CLoopbackPeer peer = m_server.port.Connect();
        peer.Write(MakeHead("GET / HTTP/1.1", 0));
        ReadHead(peer);
        FillFile([&] { return std::max(0, recv(peer.Get(), m_block, kBlockSize, 0)); });
    }

    void UploadRaw() {
        const CLoopbackPeer peer = m_server.port.Connect();
        peer.Write(MakeHead("POST / HTTP/1.1", kBodySize));
        ReadFileInBlocks([&](DWORD count) { send(peer.Get(), m_block, count, 0); });
        Expect(!ReadHead(peer).empty(), "the bare upload failed");
    }

    void DownloadWithWinInet() {
        const WinInetRequest request(L"GET", m_server.port.Number());
        HttpSendRequestW(request.handle.Get(), nullptr, 0, nullptr, 0);
        FillFile([&] {
            DWORD count = 0;
            InternetReadFile(request.handle.Get(), m_block, kBlockSize, &count);
            return count;
        });
    }

    void UploadWithWinInet() {
        const WinInetRequest request(L"POST", m_server.port.Number());
        INTERNET_BUFFERSW buffers{};
        buffers.dwStructSize = sizeof buffers;
        buffers.dwBufferTotal = kBodySize;
        HttpSendRequestExW(request.handle.Get(), &buffers, nullptr, 0, 0);
        ReadFileInBlocks(
            [&](DWORD count) { InternetWriteFile(request.handle.Get(), m_block, count, &count); });
        Expect(HttpEndRequestW(request.handle.Get(), nullptr, 0, 0), "WinINet's upload failed");
    }

private:
    struct WinInetRequest {
        WinInetRequest(const wchar_t* method, INTERNET_PORT port)
            : session(InternetOpenW(L"bench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)),
              server(InternetConnectW(session.Get(), L"127.0.0.1", port, nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0)),
              handle(HttpOpenRequestW(server.Get(), method, L"/", nullptr, nullptr, nullptr,
                                      INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD, 0)) {}

        InternetHandle session, server, handle;
    };

    void Fetch(CZyvHttpResponse& response, const char* method, CMemoryWatch* watch) {
        CZyvHttpRequest request;
        request.url = m_server.Url().c_str();
        response.reportProgress = watch != nullptr;
        int code;
        CZyvString error;
        Expect(ZyvHttpFetchUrl(response, request, method, watch, code, error), "our transfer failed");
    }

    CZyvHandle OpenFile(DWORD access, DWORD disposition) const {
        return CZyvHandle(CreateFileW(m_path.c_str(), access, 0, nullptr, disposition, 0, nullptr));
    }

    void FillFile(const std::function<DWORD()>& receiveBlock) {
        CZyvHandle file = OpenFile(GENERIC_WRITE, CREATE_ALWAYS);
        for (DWORD count; (count = receiveBlock()) > 0;)
            WriteFile(file.Get(), m_block, count, &count, nullptr);
        file.Close();
        ExpectWholeFile();
    }

    void ReadFileInBlocks(const std::function<void(DWORD)>& sendBlock) {
        const CZyvHandle file = OpenFile(GENERIC_READ, OPEN_EXISTING);
        for (DWORD count; ReadFile(file.Get(), m_block, kBlockSize, &count, nullptr) && count > 0;)
            sendBlock(count);
    }

    void ExpectWholeFile() const {
        Expect(std::filesystem::file_size(m_path) == kBodySize, "a download is incomplete");
    }

    CServer m_server;
    CTempFolder m_folder;
    const std::wstring m_path = m_folder.PathOf(L"body");
    char m_block[kBlockSize];
};

} // namespace

void BenchTransfer() {
    constexpr double kExtraMebibytesLimit = 4;
    CTransfers transfers;
    const Work download = [&] { transfers.DownloadWithOurs(); };
    const Work upload = [&] { transfers.UploadWithOurs(); };
    Report("download-raw", TimeRatio(download, [&] { transfers.DownloadRaw(); }), 1.25);
    Report("download-wininet", TimeRatio(download, [&] { transfers.DownloadWithWinInet(); }), 1.0);
    Report("upload-raw", TimeRatio(upload, [&] { transfers.UploadRaw(); }), 1.25);
    Report("upload-wininet", TimeRatio(upload, [&] { transfers.UploadWithWinInet(); }), 1.0);

    CMemoryWatch downloadWatch;
    transfers.DownloadWithOurs(&downloadWatch);
    Report("download-extra-mib", downloadWatch.ExtraMebibytes(), kExtraMebibytesLimit);
    CMemoryWatch uploadWatch;
    transfers.UploadWithOurs(&uploadWatch);
    Report("upload-extra-mib", uploadWatch.ExtraMebibytes(), kExtraMebibytesLimit);
}
