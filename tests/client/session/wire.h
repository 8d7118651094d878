// A connection whose server end is a socketpair that the test plays, and a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "client/session/login_handshake.h"
#include "client/session/packet_frame.h"
#include "client/session/server_connection.h"
#include "platform/net.h"
#include "platform/process.h"

using Bytes = std::vector<std::uint8_t>;

// Replaces the monotonic clock for the life of the object.
struct TestClock {
    std::uint64_t now = 1000;
    TestClock() {
        platform::SetMonotonicClockForTest([this] { return now; });
    }
    ~TestClock() { platform::SetMonotonicClockForTest({}); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
};

// Takes the pending login result and checks it; a second take must find nothing.
inline void ExpectLoginResult(ServerConnection& connection, std::uint8_t code, const std::string& message) {
    std::uint8_t taken_code = 0;
    std::string taken_message;
    ASSERT_TRUE(TakeLoginResult(connection, taken_code, taken_message));
    EXPECT_EQ(taken_code, code);
    EXPECT_EQ(taken_message, message);
    EXPECT_FALSE(TakeLoginResult(connection, taken_code, taken_message));
}

struct RecordedPacket {
    std::uint8_t opcode = 0;
    Bytes payload;
    bool operator==(const RecordedPacket&) const = default;
};

struct Wire {
    std::unique_ptr<ServerConnection> connection = CreateServerConnection();
    platform::SocketHandle peer = platform::kInvalidSocket;
    std::vector<RecordedPacket> received;  // what the packet callback saw

    explicit Wire(ConnectionState state = ConnectionState::MapServer) {
        platform::SocketHandle client = platform::kInvalidSocket;
        EXPECT_TRUE(platform::MakeSocketPair(client, peer));
        AttachSocket(*connection, client);
        connection->state = state;
        SetPacketCallback(*connection, [this](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
            received.push_back({opcode, payload});
        });
    }
    ~Wire() { platform::CloseSocket(peer); }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    // The server sends raw bytes.
    void Send(const Bytes& bytes) const {
        std::size_t sent = 0;
        int error = 0;
        ASSERT_EQ(platform::SendSome(peer, bytes.data(), bytes.size(), sent, error), platform::IoStatus::Done);
    }
    void SendPacket(std::uint8_t opcode, const Bytes& payload, std::uint8_t sequence = 0) const {
        Send(BuildPacketFrame(opcode, payload, sequence));
    }
    // Fills the client's side until not one more byte goes out, so that its next send cannot start.
    void FillClientPipe() const {
        const Bytes filler(65536, 0x55);
        std::size_t sent = 0;
        int error = 0;
        while (platform::SendSome(connection->socket, filler.data(), filler.size(), sent, error) ==
               platform::IoStatus::Done) {
        }
        do {
            platform::SendSome(connection->socket, filler.data(), 1, sent, error);
        } while (sent != 0);
    }
    // Everything the client has sent so far.
    Bytes Take() const {
        Bytes all;
        std::uint8_t chunk[65536];
        for (;;) {
            std::size_t got = 0;
            int error = 0;
            if (platform::ReceiveSome(peer, chunk, sizeof chunk, got, error) != platform::IoStatus::Done) break;
            all.insert(all.end(), chunk, chunk + got);
        }
        return all;
    }
    // Everything the client has sent so far, cut into frames and decoded.
    std::vector<RecordedPacket> TakePackets() const {
        std::vector<RecordedPacket> packets;
        Bytes all = Take();
        std::size_t at = 0;
        while (at + 3 <= all.size()) {
            const std::size_t size = ((all[at + 1] << 8) | all[at + 2]) + 3u;
            Packet packet;
            std::string error;
            EXPECT_LE(at + size, all.size());
            if (at + size > all.size()) break;
            EXPECT_TRUE(ParsePacketFrame(std::span(all).subspan(at, size), packet, error)) << error;
            packets.push_back({packet.opcode, packet.payload});
            at += size;
        }
        EXPECT_EQ(at, all.size());
        return packets;
    }
};
