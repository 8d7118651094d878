// A loopback login server for tests: it takes connections on a free port and never says anything by itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net.h"

struct SilentListener {
    platform::SocketHandle socket = platform::kInvalidSocket;
    std::uint16_t port = 0;
    SilentListener() {
        std::string error;
        socket = platform::ListenTcp("127.0.0.1", 0, 8, error);
        EXPECT_NE(socket, platform::kInvalidSocket) << error;
        port = platform::LocalPort(socket);
    }
    ~SilentListener() { platform::CloseSocket(socket); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // The bytes that the next accepted connection has sent so far.
    std::vector<std::uint8_t> AcceptAndRead() const {
        std::vector<platform::SocketWait> wait = {{socket}};
        platform::WaitSockets(wait, 2000);
        platform::SocketHandle peer = platform::AcceptConnection(socket);
        EXPECT_NE(peer, platform::kInvalidSocket);
        std::vector<std::uint8_t> bytes(4096);
        std::vector<platform::SocketWait> data = {{peer}};
        platform::WaitSockets(data, 2000);
        std::size_t got = 0;
        int error = 0;
        platform::ReceiveSome(peer, bytes.data(), bytes.size(), got, error);
        bytes.resize(got);
        platform::CloseSocket(peer);
        return bytes;
    }
};
