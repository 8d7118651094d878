// Loopback peers for tests that never answer: a login server that takes connections on a free port and never says
// anything by itself, and a port where connecting itself is never answered.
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

// A listener that never accepts, whose queue connections of its own fill (one on Linux, where backlog 0 queues one;
// the system decides elsewhere): the system then answers no further connection to its port, so connecting there
// waits until the caller gives up.
struct UnansweredPort {
    platform::SocketHandle listener = platform::kInvalidSocket;
    std::vector<platform::SocketHandle> fillers;
    std::uint16_t port = 0;
    bool full = false;
    UnansweredPort() {
        std::string error;
        listener = platform::ListenTcp("127.0.0.1", 0, 0, error);
        EXPECT_NE(listener, platform::kInvalidSocket) << error;
        port = platform::LocalPort(listener);
        std::vector<platform::ResolvedAddress> addresses;
        EXPECT_TRUE(platform::ResolveTcpHost("127.0.0.1", port, addresses, error)) << error;
        for (int i = 0; i < 16 && !full && !addresses.empty(); ++i) {
            platform::SocketHandle filler = platform::kInvalidSocket;
            const platform::ConnectResult result = platform::ConnectSocket(addresses.front(), 300, filler);
            if (result == platform::ConnectResult::Connected) fillers.push_back(filler);
            full = result == platform::ConnectResult::TimedOut;
        }
        EXPECT_TRUE(full) << "the listener's queue did not fill";
    }
    ~UnansweredPort() {
        for (platform::SocketHandle filler : fillers) platform::CloseSocket(filler);
        platform::CloseSocket(listener);
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
};
