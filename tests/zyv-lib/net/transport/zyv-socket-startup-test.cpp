// A suite of its own, because it needs a process in which the client has not started WinSock yet.
#include "tests/support/import-spy.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/net/transport/zyv-socket.h"

extern decltype(&WSAStartup) g_startupSlot asm("__imp__WSAStartup@8");

namespace {

std::string g_strVersionsAsked;

int WINAPI RefuseToStart(WORD version, WSADATA*) {
    g_strVersionsAsked += std::to_string(LOBYTE(version)) + "." + std::to_string(HIBYTE(version)) + " ";
    return WSASYSNOTREADY;
}

} // namespace

TEST_CASE_FIXTURE(NetOutcome, "a failed start of WinSock keeps failing until one succeeds") {
    {
        const CImportSpy spy(g_startupSlot, &RefuseToStart);
        CHECK(Outcome(ZyvSocketStartup(code, error)) == "5 cannot startup sockets: error 276b");
        CHECK(g_strVersionsAsked == "2.2 2.0 1.1 ");
        CHECK_FALSE(ZyvSocketStartup(code, error));
    }
    CHECK(ZyvSocketStartup(code, error));
    const CImportSpy spy(g_startupSlot, &RefuseToStart);
    CHECK(ZyvSocketStartup(code, error));
}
