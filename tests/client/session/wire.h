// A connection whose server end is a socketpair that the test plays, and a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "client/session/connection/login_handshake.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"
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

// A failed comparison shows the opcode and the payload's bytes, as the test server's log does.
inline void PrintTo(const RecordedPacket& packet, std::ostream* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    *out << "0x" << kDigits[packet.opcode >> 4] << kDigits[packet.opcode & 0x0F] << " [";
    for (std::size_t i = 0; i < packet.payload.size(); ++i) {
        *out << (i == 0 ? "" : " ") << kDigits[packet.payload[i] >> 4] << kDigits[packet.payload[i] & 0x0F];
    }
    *out << "]";
}

struct Wire {
    std::unique_ptr<ServerConnection> connection = CreateServerConnection();
    platform::SocketHandle peer = platform::kInvalidSocket;
    std::vector<RecordedPacket> received;                          // what the packet callback saw
    platform::SocketHandle client_end = platform::kInvalidSocket;  // the connection's socket, wherever it moves
    mutable std::size_t sent_since_delivery = 0;                   // bytes sent since the last AwaitDelivery

    explicit Wire(ConnectionState state = ConnectionState::MapServer) {
        platform::SocketHandle client = platform::kInvalidSocket;
        EXPECT_TRUE(platform::MakeSocketPair(client, peer));
#ifdef _WIN32
        // The pair is a loopback TCP connection here: small buffers keep what fills it near what a send takes.
        const int buffer = 8192;
        for (const platform::SocketHandle end : {client, peer}) {
            for (const int option : {SO_SNDBUF, SO_RCVBUF}) {
                ::setsockopt(static_cast<SOCKET>(end), SOL_SOCKET, option, reinterpret_cast<const char*>(&buffer),
                             sizeof buffer);
            }
        }
#endif
        AttachSocket(*connection, client);
        client_end = client;
        connection->state = state;
        // These tests check what a pass handles, not how long it takes: a busy machine that holds the test for a
        // few milliseconds must not end a pass before it reads what the test sent.
        connection->receive_pass_budget_ms = 60000;
        SetPacketCallback(*connection, [this](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
            received.push_back({opcode, payload});
        });
    }
    ~Wire() {
        platform::CloseSocket(peer);
    }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    // The server end goes away. Over TCP (the pair on Windows) the client's system learns it from the reset that
    // answers its next bytes: bytes go out until one send fails, as the client's next send then does.
    void Vanish() {
        platform::CloseSocket(peer);
        peer = platform::kInvalidSocket;
#ifdef _WIN32
        const std::uint8_t byte = 0;
        for (int attempt = 0; attempt < 200; ++attempt) {
            std::size_t sent = 0;
            int error = 0;
            if (platform::SendSome(connection->socket, &byte, 1, sent, error) == platform::IoStatus::Failed) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
#endif
    }

    // The server sends raw bytes.
    void Send(const Bytes& bytes) const {
        std::size_t sent = 0;
        int error = 0;
        ASSERT_EQ(platform::SendSome(peer, bytes.data(), bytes.size(), sent, error), platform::IoStatus::Done);
        sent_since_delivery += sent;
    }
    // Waits until every byte the server sent since the last wait can be read on the client's end, so that the
    // client's next receive pass takes them in one read. Over the pair on Windows (a loopback TCP connection) bytes
    // arrive a moment after their send; the client's own reads since the last wait must have taken none of them.
    void AwaitDelivery() const {
        Bytes peeked(sent_since_delivery + 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
#ifdef _WIN32
            const int got = ::recv(static_cast<SOCKET>(client_end), reinterpret_cast<char*>(peeked.data()),
                                   static_cast<int>(peeked.size()), MSG_PEEK);
#else
            const ssize_t got =
                ::recv(static_cast<int>(client_end), peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT);
#endif
            if (sent_since_delivery == 0 || (got > 0 && static_cast<std::size_t>(got) >= sent_since_delivery)) break;
            ASSERT_TRUE(std::chrono::steady_clock::now() < deadline)
                << "of " << sent_since_delivery << " bytes sent, " << got << " reached the client";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sent_since_delivery = 0;
    }
    void SendPacket(std::uint8_t opcode, const Bytes& payload, std::uint8_t sequence = 0) const {
        Send(BuildPacketFrame(opcode, payload, sequence));
    }
    // Fills the client's side until not one more byte goes out, so that its next send cannot start. Over TCP the
    // system still moves bytes on for a moment after a send was refused: the fill ends with a pass after a pause
    // that takes nothing.
    void FillClientPipe() const {
        const Bytes filler(65536, 0x55);
        for (bool took = true; took;) {
            took = false;
            std::size_t sent = 0;
            int error = 0;
            while (platform::SendSome(connection->socket, filler.data(), filler.size(), sent, error) ==
                   platform::IoStatus::Done) {
                took = true;
            }
            took = took || sent != 0;
            do {
                platform::SendSome(connection->socket, filler.data(), 1, sent, error);
                took = took || sent != 0;
            } while (sent != 0);
            if (took) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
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
            packets.push_back({packet.opcode, std::move(packet.payload)});
            at += size;
        }
        EXPECT_EQ(at, all.size());
        return packets;
    }
};
