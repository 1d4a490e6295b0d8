// The far end of a connection, in bare WinSock.
#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <winsock2.h>

#include <stdexcept>
#include <string>
#include <string_view>

class CLoopbackPeer : public CZyvHolder<SOCKET, closesocket, INVALID_SOCKET> {
public:
    using CZyvHolder::CZyvHolder;

    void Write(std::string_view bytes) const { send(Get(), bytes.data(), bytes.size(), 0); }
    void EndWriting() const { shutdown(Get(), SD_SEND); }

    std::string ReadToEnd() const {
        std::string bytes;
        char block[16384];
        for (int count; (count = recv(Get(), block, sizeof block, 0)) > 0;)
            bytes.append(block, count);
        return bytes;
    }
};

// A free loopback port. Connections complete before they are accepted, so one thread can play both ends.
class CLoopbackPort {
public:
    // Without bListen the port is kept from others, and refuses every connection. The host is
    // "localhost" or a dotted address.
    explicit CLoopbackPort(bool bListen = true, const std::string& host = "127.0.0.1") : m_host(host) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket.Reset(socket(AF_INET, SOCK_STREAM, 0));
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = host == "localhost" ? htonl(INADDR_LOOPBACK) : inet_addr(host.c_str());
        auto* address = reinterpret_cast<sockaddr*>(&m_address);
        int size = sizeof m_address;
        if (bind(m_socket.Get(), address, size) != 0 || getsockname(m_socket.Get(), address, &size) != 0 ||
            (bListen && listen(m_socket.Get(), SOMAXCONN) != 0))
            throw std::runtime_error("cannot open a loopback port");
    }

    int Number() const { return ntohs(m_address.sin_port); }
    std::string Text() const { return m_host + ":" + std::to_string(Number()); }
    CLoopbackPeer Accept() const { return CLoopbackPeer(accept(m_socket.Get(), nullptr, nullptr)); }
    SOCKET Listener() const { return m_socket.Get(); }

    CLoopbackPeer Connect() const {
        CLoopbackPeer peer(socket(AF_INET, SOCK_STREAM, 0));
        if (connect(peer.Get(), reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) != 0)
            throw std::runtime_error("cannot connect to a loopback port");
        return peer;
    }

private:
    std::string m_host;
    CLoopbackPeer m_socket;
    sockaddr_in m_address = {};
};
