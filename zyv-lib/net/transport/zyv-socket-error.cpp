/*
 * Turns error numbers into texts. A WinSock number gets its wording from a fixed table and its
 * ZyvNetError from a separate switch, and both go into one message. Any other number is looked up
 * by FormatMessageW in the system's messages and in those of a loaded module.
 */
#include "zyv-lib/net/transport/zyv-socket-error.h"

#include "zyv-lib/net/zyv-net-error.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <winsock2.h>

namespace {

struct ErrorRow {
    int id; // the library's own number
    int socketError;
    const wchar_t* text;
};

// The search is linear, so the rows need no order, but of two rows with the same socketError only
// the first would be found. The row for 0 is no WinSock failure: SendPlain passes that number to
// Abort when fewer bytes were written than asked.
constexpr ErrorRow kErrorRows[] = {
    {-110, 10004, L"Interrupted"},
    {-111, 10009, L"Bad socket descriptor"},
    {-112, 10013, L"Permission to access socket is denied (need a proxy?)"},
    {-113, 10101, L"Disconnected"},
    {-114, 10014, L"Buffer is not in a valid part of user address space"},
    {-115, 10022, L"Invalid argument"},
    {-116, 10024, L"No more file descriptors are available"},
    {-117, 10035, L"Requested operation would block on non-blocking socket"},
    {-118, 10036, L"Connection on non-blocking socket in progress"},
    {-119, 10037, L"Already tried to connect on non-blocking socket"},
    {-120, 10038, L"The decriptor is not socket"},
    {-121, 10039, L"Destination address is required"},
    {-122, 10040, L"Message size is larger than maximum supporetd for datagram"},
    {-123, 10041, L"Wrong protocol for the socket"},
    {-124, 10042, L"Unknown or unsupported option"},
    {-125, 10043, L"The specified protocol is not supported"},
    {-126, 10044, L"The specified socket type is not supported"},
    {-127, 10045, L"Operation not supported"},
    {-128, 10046, L"PF not supported (?)"},
    {-129, 10047, L"Address family not supported"},
    {-130, 10048, L"Address is already in use"},
    {-131, 10049, L"Address is not available on remote machine"},
    {-109, 0, L"Broken pipe (upload/download dropped by server)"},
    {-132, 10050, L"Network subsystem has failed"},
    {-133, 10051, L"Network is unreachable"},
    {-134, 10052, L"Connection was dropped"},
    {-135, 10053, L"Connection was aborted due to timeout or other failure"},
    {-136, 10054, L"Connection was reset by remote machine"},
    {-137, 10055, L"No buffers left"},
    {-138, 10056, L"Socket is already connected"},
    {-139, 10057, L"Socket is not connected"},
    {-140, 10058, L"The socket has been already shutdown"},
    {-141, 10059, L"Too many refs"},
    {-142, 10060, L"Time out"},
    {-143, 10061, L"Connection refused"},
    {-144, 10062, L"Too many symbolic links while translating the name"},
    {-145, 10063, L"Name too long"},
    {-146, 10064, L"Host down"},
    {-147, 10065, L"Host unreachable"},
    {-148, 10091, L"Network subsystem not ready"},
    {-149, 10092, L"WinSock version not supported"},
    {-150, 10093, L"WinSock is not initialized"},
    {-151, 11001, L"Host not found (Server name incorrect or No connection to Internet)"},
    {-152, 11002, L"Name Server failed"},
    {-153, 11003, L"Non-recoverable nameserver error"},
    {-154, 11004, L"Cannot resolve IP name into IP address"},
};

// A number without a row, such as 10070, is kept in the text as "Socket error 10070".
CZyvString Describe(int socketError) {
    for (const ErrorRow& row : kErrorRows) {
        if (row.socketError == socketError)
            return row.text;
    }
    return ZyvFormatted(L"Socket error %d", socketError);
}

// Independent of the table: a new row there also needs a case here unless it is a connection
// error, as 10061 and the 0 of a short write are.
ZyvNetError Classify(int socketError) {
    switch (socketError) {
    case WSAEMFILE: return kZyvNetNoResources;
    case WSAEINVAL:
    case WSAEBADF: return kZyvNetBadInput;
    default: return kZyvNetConnection;
    }
}

} // namespace

bool ZyvSocketErrorText(int socketError, const char* what, const CZyvString& peerText, int& code,
                        CZyvString& error) {
    // In this wide format %S takes the narrow string and %s the wide ones. The text from Describe
    // is a temporary that lives until the call returns, so its pointer stays valid long enough.
    return ZyvNetFail(code, error, Classify(socketError), L"[%S %s]: %s", what, peerText.GetString(),
                      Describe(socketError).GetString());
}

CZyvString ZyvGetModuleErrorText(int errorNumber, const wchar_t* moduleName) {
    // GetModuleHandleW finds only a module that is already loaded and adds no reference, so there
    // is nothing to free.
    const HMODULE module = moduleName ? GetModuleHandleW(moduleName) : nullptr;
    // With both sources set, the module's messages are searched before the system's. No arguments
    // are passed, so placeholders such as %1 must be left as they are.
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                        FORMAT_MESSAGE_MAX_WIDTH_MASK | FORMAT_MESSAGE_FROM_SYSTEM |
                        (module ? FORMAT_MESSAGE_FROM_HMODULE : 0);
    CZyvLocalPtr<wchar_t> message;
    if (FormatMessageW(flags, module, errorNumber, 0, reinterpret_cast<wchar_t*>(message.Receive()), 0,
                       nullptr))
        return ZyvFormatted(L"%s(error %d)", message.Get(), errorNumber);
    // The second number is the reason why FormatMessageW failed, for example 317 when no message
    // has that number.
    return ZyvFormatted(L"Error %d (unparsed %d)", errorNumber, GetLastError());
}
