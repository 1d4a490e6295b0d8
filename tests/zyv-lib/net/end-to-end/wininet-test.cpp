// Sends that Windows' WinINet fails and Wine's never does. The exchange is real; only the verdict is staged.
#include "tests/support/import-spy.h"
#include "tests/zyv-lib/net/end-to-end/fetch.h"

#include <wininet.h>

extern decltype(&HttpSendRequestW) g_sendRequestSlot asm("__imp__HttpSendRequestW@20");

namespace {

const auto g_sendRequest = g_sendRequestSlot;
DWORD g_dwNextError = ERROR_SUCCESS;

BOOL WINAPI SendThenFail(HINTERNET request, LPCWSTR lines, DWORD length, void* body, DWORD size) {
    const BOOL bSent = g_sendRequest(request, lines, length, body, size);
    if (g_dwNextError == ERROR_SUCCESS)
        return bSent;
    SetLastError(std::exchange(g_dwNextError, ERROR_SUCCESS));
    return FALSE;
}

struct FirstSendFails {
    std::string Post(DWORD errorNumber, const Reply& firstReply) {
        server.Play({firstReply, Ok()});
        g_dwNextError = errorNumber;
        Fetch fetch(server.Url(), Transport::kWinInet);
        const std::string outcome = fetch.As(L"ann", L"secret").Post("body");
        log = fetch.callback.log;
        return outcome;
    }

    CImportSpy<decltype(&HttpSendRequestW)> spy{g_sendRequestSlot, SendThenFail};
    CScriptedServer server;
    std::string log;
};

} // namespace

TEST_CASE_FIXTURE(FirstSendFails, "a refused redirect is followed, and its decoded location breaks no line") {
    constexpr DWORD kRefused = ERROR_HTTP_REDIRECT_NEEDS_CONFIRMATION;
    CHECK(Post(kRefused, Redirect(server.Url("/%61%20b%0D%0AX-Evil:1%C3%A4"))) == "ok");
    CHECK(server.Requests().at(1).Line() == "POST /a%20b%0D%0AX-Evil:1%C3%A4 HTTP/1.1");
    CHECK(server.Requests().at(1).body == "body");

    CHECK(Post(kRefused, Redirect(server.Url("/%FF"))) == "error 7: Cannot get redirect location: ");
    CHECK(Post(kRefused, Answer("500 Oops")) == "error 7: Server says: Oops (code 500)");
}

TEST_CASE_FIXTURE(FirstSendFails, "the request is repeated with what WinINet asks for") {
    CHECK(Post(ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED, Answer("500 Oops")) == "ok");
    CHECK(Holds(log, "2 Server requested Certificates, providing\n"));

    CHECK(Post(ERROR_INTERNET_FORCE_RETRY, Answer("500 Oops")) == "ok");
    CHECK(Holds(log, "2 Supplied server authentication\n"));
}
