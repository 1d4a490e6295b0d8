/*
 * Reroutes a loaded module's calls of `gethostbyname` and `connect` by overwriting their slots in
 * its import address table. Only that module's table changes, so `ConnectToLoopback` can still
 * pass a permitted call on to the real `connect`.
 */
#include "stand-ins/crash/loopback-fence.h"

#include "stand-ins/common/user.h"

#include <winsock2.h>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace standin {
namespace {

using Slot = void (*)();

hostent* WSAAPI RefuseLookup(const char* name) {
    Say(std::string("fence: no lookup of ") + name);
    WSASetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
}

int WSAAPI ConnectToLoopback(SOCKET socket, const sockaddr* address, int size) {
    const in_addr peer = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    if (address->sa_family == AF_INET && peer.s_addr == htonl(INADDR_LOOPBACK))
        return connect(socket, address, size);
    Say(std::string("fence: no connection to ") + inet_ntoa(peer));
    WSASetLastError(WSAENETUNREACH);
    return SOCKET_ERROR;
}

std::span<Slot> GetImportSlots(HMODULE module) {
    char* const base = reinterpret_cast<char*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    return {reinterpret_cast<Slot*>(base + table.VirtualAddress), table.Size / sizeof(Slot)};
}

void Divert(HMODULE module, const char* name, auto* replacement) {
    const std::span<Slot> slots = GetImportSlots(module);
    // The loader has already put function addresses into the slots, so the slot is found by its
    // value and not by its name. A failed lookup would match the null entry that closes a DLL's
    // list, which the test of `*slot` below rejects.
    const auto slot = std::ranges::find(slots, ZyvGetProc<Slot>(GetModuleHandleW(L"ws2_32.dll"), name));
    DWORD protection = 0;
    if (slot == slots.end() || !*slot || !VirtualProtect(&*slot, sizeof *slot, PAGE_READWRITE, &protection))
        throw std::runtime_error(std::string("cannot divert the plug-in's calls of ") + name);
    *slot = reinterpret_cast<Slot>(replacement);
}

} // namespace

void FenceIn(HMODULE module) {
    Divert(module, "gethostbyname", RefuseLookup);
    Divert(module, "connect", ConnectToLoopback);
}

} // namespace standin
