#include "zyv-lib/net/transport/zyv-socket.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/import-spy.h"
#include "tests/support/loopback-port.h"
#include "stand-ins/common/thread.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/transport/zyv-peer-version.h"
#include "zyv-lib/net/transport/zyv-received-text.h"
#include "zyv-lib/net/transport/zyv-socket-error.h"
#include "zyv-lib/net/zyv-progress.h"

#include <climits>
#include <vector>

using namespace std::literals;

extern decltype(&connect) g_connectSlot asm("__imp__connect@12");

namespace {

struct SocketFixture : NetOutcome {
    CLoopbackPeer Connect() {
        REQUIRE(Outcome(socket.Connect("127.0.0.1", port.Number(), false, code, error)) == "ok");
        return port.Accept();
    }

    std::string NextLine() {
        CZyvStringA line = "stale";
        bool bClosed = false;
        if (!socket.ReadLine(line, bClosed, code, error))
            return Outcome(false);
        return line.GetString() + (bClosed ? "<closed>"s : ""s);
    }

    CLoopbackPort port;
    CZyvSocket socket;
};

struct UploadWatcher : CZyvProgressCallback {
    UploadWatcher() { multiplier = 1; }
    bool OnProgress(int kind, int64_t amount, int& code, CZyvString& error) override {
        reports += std::to_string(kind) + ":" + std::to_string(amount) + " ";
        return amount < stopAt || ZyvNetFail(code, error, kZyvNetStopped, L"enough");
    }
    bool IsStopRequested() override { return false; }
    void Log(int, const CZyvString&) override {}
    bool IsLogLevelOn(int) override { return false; }

    std::string reports;
    int64_t stopAt = INT_MAX;
};

// No two of its blocks are alike.
std::string Pattern(size_t size) {
    std::string bytes(size, 0);
    for (size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<char>(index % 251);
    return bytes;
}

} // namespace

TEST_CASE_FIXTURE(SocketFixture, "lines end at a line feed or at the peer's close") {
    const CLoopbackPeer peer = Connect();
    peer.Write("one\r\n\ntwo\r\r\nbad\rxhalf");
    peer.EndWriting();
    for (const char* line :
         {"one", "", "two", "7 No LF after CR at the end of line", "half<closed>", "<closed>"})
        CHECK(NextLine() == std::string(line));
}

TEST_CASE_FIXTURE(SocketFixture, "a line may have 32768 bytes and no more") {
    const CLoopbackPeer peer = Connect();
    const std::string longest(32768, 'x');
    const standin::CThread writer([&] { peer.Write(longest + "\r\n" + longest + "x\n"); });
    CHECK(NextLine().size() == longest.size());
    CHECK(NextLine() == "7 line too long");
}

TEST_CASE_FIXTURE(SocketFixture, "bytes, blocks and the tail continue one another") {
    const CLoopbackPeer peer = Connect();
    const std::string sent = Pattern(300000);
    const standin::CThread writer([&] {
        peer.Write(sent);
        peer.EndWriting();
    });
    char byte = 'x';
    std::string_view block;
    bool bClosed = true;
    CHECK(socket.ReceiveByte(byte, bClosed, code, error));
    CHECK(socket.ReceiveBlock(10, block, bClosed, code, error));
    CHECK((block.size() == 10 && !bClosed));

    CZyvStringA received(byte, 1);
    CHECK(socket.ReadTail(received += block, code, error));
    CHECK((received.View() == sent));
}

TEST_CASE_FIXTURE(SocketFixture, "writes of every size arrive in order, with or without progress reports") {
    UploadWatcher watcher;
    SUBCASE("watched") {
        socket.SetProgressCallback(&watcher);
    }
    SUBCASE("unwatched") {}

    const CLoopbackPeer peer = Connect();
    const std::string sent = Pattern(300000);
    std::string received;
    {
        const standin::CThread reader([&] { received = peer.ReadToEnd(); });
        size_t done = 0;
        for (const int count : {0, 100, 32668, 32768, 32767, 2, 100000}) {
            CHECK(socket.WriteBytes(&sent[done], count, code, error));
            done += count;
        }
        while (done < sent.size() && socket.PutByte(sent[done], code, error))
            ++done;
        CHECK(socket.Flush(code, error));
        socket.CloseQuiet();
    }
    CHECK((received == sent));
}

TEST_CASE_FIXTURE(SocketFixture, "the callback hears of each full buffer and can stop the write") {
    UploadWatcher watcher;
    watcher.stopAt = 60000;
    socket.SetProgressCallback(&watcher);
    Connect();
    const CLoopbackPeer peer = Connect(); // the callback has to outlast this
    const standin::CThread reader([&] { peer.ReadToEnd(); });

    CHECK(socket.WriteString("head", code, error));
    CHECK(Outcome(socket.WriteBytes(Pattern(100000).data(), 100000, code, error)) == "10 enough");
    CHECK(watcher.reports == "1:32764 1:65532 ");
    socket.CloseQuiet();
}

TEST_CASE_FIXTURE(SocketFixture, "sending keeps what was received and not read") {
    const CLoopbackPeer peer = Connect();
    peer.Write("first\nleft over\n");
    CHECK(NextLine() == "first");
    CHECK(socket.Send("?", 1, code, error));
    peer.Write("second\n");
    CHECK(NextLine() == "left over");
    CHECK(NextLine() == "second");
}

TEST_CASE_FIXTURE(SocketFixture, "a silent peer times out, also after a reconnect") {
    socket.SetIoTimeout(1);
    socket.SetConnectTimeout(20);
    Connect();
    socket.CloseQuiet();
    const CLoopbackPeer peer = Connect();
    CHECK(NextLine() == "3 receiving line: [receiving data " + port.Text() + "]: Time out");
    CHECK_FALSE(socket.IsOpen());
}

TEST_CASE_FIXTURE(SocketFixture, "a connect that fails says at which step") {
    const CLoopbackPort closed(false);
    const auto connectTo = [&](const char* host) {
        return Outcome(socket.Connect(host, closed.Number(), false, code, error));
    };
    CHECK(connectTo("") == "5 empty IP name");
    // With its empty label, this name never reaches a name server.
    CHECK(connectTo("no..name").starts_with("3 [resolving IP name ]: Host not found"));
    CHECK(connectTo("127.0.0.1") == "3 [connecting " + closed.Text() + "]: Connection refused");
    socket.SetConnectTimeout(20);
    CHECK(connectTo("127.0.0.1").ends_with(" " + closed.Text() + "]: Connection refused"));
    CHECK_FALSE(socket.IsOpen());

    CHECK(socket.Connect("localhost", port.Number(), false, code, error));
    CHECK(socket.GetAddressText().GetString() == "127.0.0.1"s);
}

TEST_CASE_FIXTURE(SocketFixture, "a connect that gets no answer gives up after the seconds set") {
    // A listener whose queue is full leaves a new connection's first packet unanswered.
    REQUIRE(listen(port.Listener(), 0) == 0);
    const CLoopbackPeer queued = port.Connect();
    fd_set pending = {1, {port.Listener()}};
    REQUIRE(select(0, &pending, nullptr, nullptr, nullptr) == 1);
    // A connect that waits far too long finds room in the queue at its next try, and so ends here too.
    const CZyvHandle ended(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const standin::CThread watchdog([&] {
        if (WaitForSingleObject(ended.Get(), 30000) == WAIT_TIMEOUT)
            port.Accept();
    });

    socket.SetConnectTimeout(2);
    const DWORD start = GetTickCount();
    CHECK(Outcome(socket.Connect("127.0.0.1", port.Number(), false, code, error)) == "3 Connection timeout");
    const DWORD elapsed = GetTickCount() - start;
    SetEvent(ended.Get());
    CHECK(elapsed >= 1500); // a load only adds to it
    CHECK(elapsed <= 30000);
}

TEST_CASE_FIXTURE(SocketFixture, "a non-blocking connect may succeed at once") {
    static const auto realConnect = g_connectSlot;
    struct Spy {
        static int WINAPI ConnectAtOnce(SOCKET socket, const sockaddr* address, int size) {
            realConnect(socket, address, size);
            fd_set connected = {1, {socket}};
            return select(0, nullptr, &connected, nullptr, nullptr) == 1 ? 0 : SOCKET_ERROR;
        }
    };
    const CImportSpy spy(g_connectSlot, &Spy::ConnectAtOnce);
    socket.SetConnectTimeout(20);
    const CLoopbackPeer peer = Connect();
    const standin::CThread lateWriter([&] {
        Sleep(200); // the socket has to be blocking again
        peer.Write("late\n");
    });
    CHECK(NextLine() == "late");
}

TEST_CASE_FIXTURE(SocketFixture, "a stopped socket refuses traffic, and sending nothing is a fault") {
    const CLoopbackPeer peer = Connect();
    CAssertRecorder asserts;
    CHECK_FALSE(socket.Send("", 0, code, error));
    CHECK(asserts.Take().ends_with("fatal"));

    socket.Stop();
    CHECK(Outcome(socket.Send("x", 1, code, error)) == "10 stopped by user");
    CHECK(NextLine() == "10 receiving line: stopped by user");
    socket.Reset(false);
    CHECK(socket.IsStopped());
    socket.Reset(true);
    CHECK_FALSE(socket.IsStopped());
}

TEST_CASE_FIXTURE(NetOutcome, "a body in memory stops at its limit, before a byte is copied") {
    CZyvStringA body = "abc";
    // The view is far longer than what it points to.
    CHECK(Outcome(ZyvAppendReceived(body, {body.GetString(), 0x40000000 - 3}, code, error)) ==
          "5 chunk too long: 1073741824");
    CHECK(body.GetString() == "abc"s);
}

TEST_CASE_FIXTURE(NetOutcome, "system errors get their text and code") {
    const std::pair<int, std::string> cases[] = {
        {WSAEMFILE, "8 [doing h:1]: No more file descriptors are available"},
        {WSAEINVAL, "5 [doing h:1]: Invalid argument"},
        {WSAEBADF, "5 [doing h:1]: Bad socket descriptor"},
        {4711, "3 [doing h:1]: Socket error 4711"}};
    for (const auto& [socketError, outcome] : cases)
        CHECK(Outcome(ZyvSocketErrorText(socketError, "doing", L"h:1", code, error)) == outcome);

    CHECK(Shown(ZyvGetModuleErrorText(12029, nullptr)).starts_with("Error 12029 (unparsed "));
    const CZyvModule winInet(LoadLibraryW(L"wininet.dll"));
    CHECK(Shown(ZyvGetModuleErrorText(12029, L"wininet.dll")).ends_with(" (error 12029)"));
}

TEST_CASE("a private address is told by how its text begins") {
    for (const char* host : {"10.1.2.3", "172.200.0.1", "192.168.0.5", "10.example"})
        CHECK(ZyvIsPrivateAddress(host));
    for (const char* host : {"100.1.2.3", "192.169.0.1", "1.10.0.1", "127.0.0.1", "10", ""})
        CHECK_FALSE(ZyvIsPrivateAddress(host));
}

TEST_CASE("a peer's version counts only when it is whole") {
    const ZyvPeerVersion whole = ZyvParsePeerVersion("9.2.258.0 (Windows 7)");
    CHECK((whole.numbers == std::array<uint8_t, 4>{9, 2, 2, 0}));
    CHECK(whole.name.GetString() == "(Windows 7)"s);
    const ZyvPeerVersion cut = ZyvParsePeerVersion("9.2.2. 5");
    CHECK((cut.numbers == std::array<uint8_t, 4>{}));
    CHECK(cut.name.GetString() == "5"s);
}
