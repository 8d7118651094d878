// A client connection and the test server on loopback, run side by side in one thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/session/connection/login_handshake.h"
#include "client/session/connection/server_connection.h"
#include "platform/process.h"
#include "tests/client/session/wire.h"
#include "tools/test-server/test_server.h"

// Bytes as the server's log writes them: upper-case pairs separated by blanks.
inline std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) text += ' ';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

struct Loopback {
    TestServer server;
    std::vector<std::string> log;
    std::unique_ptr<ServerConnection> client = CreateServerConnection();
    std::vector<RecordedPacket> packets;  // what the client's packet callback saw

    explicit Loopback(const std::string& script_text = "") {
        TestServerScript script;
        std::string error;
        EXPECT_TRUE(ParseTestServerScript(script_text, script, error)) << error;
        server.record_frames = true;
        server.log = [this](const std::string& line) { log.push_back(line); };
        EXPECT_TRUE(StartTestServer(server, script, 0, 0, error)) << error;
        SetPacketCallback(*client, [this](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
            packets.push_back({opcode, payload});
        });
    }

    // Lets both sides work until the condition holds; false after `limit_ms` without it.
    bool RunUntil(const std::function<bool()>& done, int limit_ms = 5000) {
        const std::uint64_t end = platform::MonotonicMs() + static_cast<std::uint64_t>(limit_ms);
        while (platform::MonotonicMs() < end) {
            ServeTestServer(server, 2);
            PumpNetwork(*client);
            if (done()) return true;
        }
        return false;
    }

    bool LogIn(const std::string& user = "ana", const std::string& password = "rahasia1") {
        std::string error;
        EXPECT_TRUE(StartLogin(*client, "127.0.0.1", server.login_port, user, password, error)) << error;
        return RunUntil([this] { return IsMapConnected(*client) && CountPackets(0x06) > 0; });
    }

    std::size_t CountPackets(std::uint8_t opcode) const {
        std::size_t count = 0;
        for (const RecordedPacket& packet : packets) count += packet.opcode == opcode;
        return count;
    }

    // The frames the server received from the client on one of its two sides, as raw bytes.
    std::vector<std::vector<std::uint8_t>> Received(bool map_server) const {
        std::vector<std::vector<std::uint8_t>> frames;
        for (const ReceivedFrame& frame : server.received) {
            if (frame.map_server == map_server) frames.push_back(frame.bytes);
        }
        return frames;
    }

    std::string Log() const {
        std::string all;
        for (const std::string& line : log) all += line + "\n";
        return all;
    }
};
