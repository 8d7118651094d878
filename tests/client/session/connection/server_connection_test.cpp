#include "client/session/connection/server_connection.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client/session/connection/payload_io.h"
#include "common/byte_order.h"
#include "tests/client/session/wire.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wine.h"

namespace {

// The payload expected in a 0x05 request: x and y in two bytes each, width and height in one byte
// each, and a closing 16-bit zero, 8 bytes in all.
Bytes Region(int x, int y, int w, int h) {
    Bytes payload;
    AppendBe16(payload, static_cast<std::uint16_t>(x));
    AppendBe16(payload, static_cast<std::uint16_t>(y));
    payload.push_back(static_cast<std::uint8_t>(w));
    payload.push_back(static_cast<std::uint8_t>(h));
    AppendBe16(payload, 0);
    return payload;
}

// Payload for a 0x15 packet, with the width at offset 2 and the height at offset 4, followed by a
// name behind its length byte.
Bytes MapInfo(int width, int height) {
    Bytes payload;
    AppendBe16(payload, 3);
    AppendBe16(payload, static_cast<std::uint16_t>(width));
    AppendBe16(payload, static_cast<std::uint16_t>(height));
    AppendBe16(payload, 0);
    AppendShortString(payload, "Uji");
    return payload;
}

// Marks the capabilities as already sent. Otherwise the first frame handled would put nine 0x86
// frames in front of the replies a test compares.
struct MapWire : Wire {
    MapWire() { connection->capabilities_sent = true; }
};

// Waits until what the server end sent can be read on the client's side (over Windows' loopback TCP it is not at
// once).
void AwaitBytes(const Wire& wire) {
    // The result of the wait is not looked at: if nothing arrives within two seconds, the checks
    // after the next pass fail instead.
    std::vector<platform::SocketWait> wait = {{wire.connection->socket}};
    platform::WaitSockets(wait, 2000);
}

TEST(ServerConnection, CutsFramesResynchronisesAndDropsWhatDoesNotParse) {
    MapWire wire;
    // Two stray bytes, a frame, an unparseable frame (length 1), a frame split over two receive calls.
    Bytes stream = {0x00, 0x01, 0xAA, 0x00, 0x02, 0x40, 0x07, 0xAA, 0x00, 0x01, 0x41};
    PacketFrame split = BuildPacketFrame(0x42, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5);
    // The first six bytes are the header and one payload byte, so the frame has to wait in the
    // buffer for the nine bytes sent later.
    stream.insert(stream.end(), split.begin(), split.begin() + 6);
    wire.Send(stream);
    PumpNetwork(*wire.connection);
    EXPECT_EQ(wire.received, (std::vector<RecordedPacket>{{0x40, {}}}));

    wire.Send(Bytes(split.begin() + 6, split.end()));
    PumpNetwork(*wire.connection);
    ASSERT_EQ(wire.received.size(), 2u);
    EXPECT_EQ(wire.received[1], (RecordedPacket{0x42, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));
    EXPECT_TRUE(IsMapConnected(*wire.connection));
}

// A server that sends faster than the client handles its packets cannot hold a frame: a receive pass handles
// packets until its time is spent and the next passes go on where it stopped, in order. Heartbeats are no such
// packets: each is answered in the pass that reads it, however many packets wait before it, and reading goes on
// past the pass's time while few bytes wait, so that a heartbeat behind a burst is not held by it.
TEST(ServerConnection, AReceivePassEndsWhenItsTimeIsSpentButAnswersEveryHeartbeatItReads) {
    TestClock clock;
    MapWire wire;
    // The callback below moves the clock by one millisecond per packet, so this budget in
    // milliseconds is also the number of packets a pass can handle.
    wire.connection->receive_pass_budget_ms = kReceivePassBudgetMs;
    constexpr int kPackets = 40;
    Bytes stream;
    for (int i = 0; i < kPackets; ++i) {
        const PacketFrame frame = BuildPacketFrame(0x33, Bytes{static_cast<std::uint8_t>(i)});
        stream.insert(stream.end(), frame.begin(), frame.end());
        // The heartbeat goes in after packet 20, so 21 ordinary packets lie before it.
        if (i == kPackets / 2) {
            const PacketFrame heartbeat = BuildPacketFrame(0x68, Bytes{0, 0, 0, 1}, 3);
            stream.insert(stream.end(), heartbeat.begin(), heartbeat.end());
        }
    }
    wire.Send(stream);
    AwaitBytes(wire);
    // Every packet takes a millisecond to handle.
    SetPacketCallback(*wire.connection, [&](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        wire.received.push_back({opcode, payload});
        ++clock.now;
    });

    PumpNetwork(*wire.connection);
    // The pass stops at its budget, yet the heartbeat further back in the stream has been answered
    // in it. Its reply is four zero bytes followed by the first four bytes of the heartbeat.
    EXPECT_EQ(wire.received.size(), kReceivePassBudgetMs);
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x75, {0, 0, 0, 0, 0, 0, 0, 1}}}));

    // More arrives while packets wait: the next pass handles what waits first, within its time, and answers the
    // heartbeat behind them at once.
    Bytes more = BuildPacketFrame(0x33, Bytes{kPackets});
    const PacketFrame heartbeat = BuildPacketFrame(0x68, Bytes{0, 0, 0, 2});
    more.insert(more.end(), heartbeat.begin(), heartbeat.end());
    wire.Send(more);
    AwaitBytes(wire);
    PumpNetwork(*wire.connection);
    EXPECT_EQ(wire.received.size(), 2 * kReceivePassBudgetMs);
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x75, {0, 0, 0, 0, 0, 0, 0, 2}}}));

    // The bound of 80 passes ends the loop if a pass should stop making progress. The normal end
    // is 41 packets: the 40 of the first burst and the one sent afterwards.
    for (int pass = 0; pass < 2 * kPackets && wire.received.size() <= kPackets; ++pass) {
        PumpNetwork(*wire.connection);
    }
    ASSERT_EQ(wire.received.size(), kPackets + 1u);
    // Each payload is its packet's number, so this finds a lost, doubled or reordered packet. The
    // late packet, number 40, must come last.
    for (int i = 0; i <= kPackets; ++i) {
        EXPECT_EQ(wire.received[i], (RecordedPacket{0x33, {static_cast<std::uint8_t>(i)}}));
    }
    EXPECT_TRUE(wire.TakePackets().empty());  // each heartbeat was answered once
    EXPECT_TRUE(IsMapConnected(*wire.connection));
}

// While packets wait, a pass reads only as long as fewer than kReceiveHeldLimitBytes of them are held: a server that
// sends on and on fills the socket, not the client's memory. Heartbeats on the way are answered as they are read,
// and everything is handled in the end, in order.
TEST(ServerConnection, WaitingPacketsHoldABoundedBufferAndHeartbeatsAreStillAnswered) {
    TestClock clock;
    MapWire wire;
    wire.connection->receive_pass_budget_ms = kReceivePassBudgetMs;
    std::uint32_t handled = 0;
    bool in_order = true;
    SetPacketCallback(*wire.connection, [&](std::uint8_t, const std::vector<std::uint8_t>& payload) {
        // The callback only notes whether the numbers still follow each other. Once in_order is
        // false it stays false, so one check after the loop is enough.
        in_order = in_order && payload.size() == 200 && ReadU32BE(payload, 0) == handled;
        ++handled;
        ++clock.now;
    });
    // 2000 packets of 200 bytes (412 KiB) with a heartbeat after every hundredth, sent as the socket takes them.
    Bytes stream;
    for (std::uint32_t i = 0; i < 2000; ++i) {
        Bytes payload(200, 0x5A);
        WriteBe32(payload.data(), i);
        const PacketFrame frame = BuildPacketFrame(0x33, payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
        // True for i = 99, 199 and so on up to 1999, which makes 20 heartbeats numbered 0 to 19.
        if (i % 100 == 99) {
            const PacketFrame heartbeat = BuildPacketFrame(0x68, Bytes{0, 0, 0, static_cast<std::uint8_t>(i / 100)});
            stream.insert(stream.end(), heartbeat.begin(), heartbeat.end());
        }
    }
    std::size_t at = 0;
    std::size_t replies = 0;
    std::size_t most_held = 0;
    // Sending and pumping take turns in one thread. The pass limit keeps a connection that stalls
    // from hanging the test.
    for (int pass = 0; pass < 100000 && handled < 2000; ++pass) {
        const std::size_t before = at;
        while (at < stream.size()) {
            std::size_t sent = 0;
            int error = 0;
            platform::SendSome(wire.peer, stream.data() + at, std::min<std::size_t>(stream.size() - at, 4096), sent,
                               error);
            // Nothing taken means the socket is full. The rest stays in the stream and is tried
            // again after the next pass has read some of it.
            if (sent == 0) break;
            at += sent;
        }
        // Waits only when new bytes went out. Once the stream is used up and the socket is empty,
        // each wait would last its full two seconds.
        if (at != before) AwaitBytes(wire);
        PumpNetwork(*wire.connection);
        ASSERT_TRUE(IsMapConnected(*wire.connection));
        // Bytes before receive_start are already handled and merely not yet removed, so they do
        // not count as held.
        most_held = std::max(most_held, wire.connection->receive_buffer.size() - wire.connection->receive_start);
        // Taking the replies on each pass also keeps the way back to the server from filling up.
        replies += wire.TakePackets().size();
    }
    EXPECT_EQ(handled, 2000u);
    EXPECT_TRUE(in_order);
    EXPECT_EQ(replies, 20u);
#ifndef _WIN32
    // (Windows' pair, a loopback TCP connection with small buffers, brings less a pass than this.)
    EXPECT_GT(most_held, kReceiveHeldLimitBytes / 2);
#endif
    // The limit is checked before a read, so a read begun just under it can still add one chunk.
    EXPECT_LE(most_held, kReceiveHeldLimitBytes + kReceiveChunkBytes);
}

// A heartbeat flood is answered whole, pass by pass, after the capabilities, without a packet reaching the callback.
TEST(ServerConnection, EveryHeartbeatOfAFloodIsAnsweredInOrderAfterTheCapabilities) {
    // A plain Wire, because here the capabilities must still go out, ahead of the first heartbeat
    // reply.
    Wire wire;
    Bytes stream;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        Bytes payload(4);
        WriteBe32(payload.data(), i);
        const PacketFrame frame = BuildPacketFrame(0x68, payload, static_cast<std::uint8_t>(i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    testing::internal::CaptureStdout();
    std::vector<RecordedPacket> sent;
    // A heartbeat frame has 9 bytes, so the 27000 bytes go out in seven pieces. 4096 is no
    // multiple of 9, so frames are also split between passes. Replies are taken after each piece
    // so that they do not pile up in the socket.
    for (std::size_t at = 0; at < stream.size(); at += 4096) {
        wire.Send(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + 4096))));
        AwaitBytes(wire);
        PumpNetwork(*wire.connection);
        const std::vector<RecordedPacket> more = wire.TakePackets();
        sent.insert(sent.end(), more.begin(), more.end());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Network] Kemampuan Classic CLX/1..9 dikirim\n");
    ASSERT_EQ(sent.size(), 9u + 3000u);
    for (std::uint8_t k = 1; k <= 9; ++k) EXPECT_EQ(sent[k - 1], (RecordedPacket{0x86, {'C', 'L', 'X', k}}));
    for (std::uint32_t i = 0; i < 3000; ++i) {
        // The reply carries the heartbeat's number in its last four bytes, and comparing each one
        // shows both the order and that none is missing.
        Bytes reply(8, 0);
        WriteBe32(reply.data() + 4, i);
        ASSERT_EQ(sent[9 + i], (RecordedPacket{0x75, reply})) << i;
    }
    EXPECT_TRUE(wire.received.empty());
    EXPECT_TRUE(IsMapConnected(*wire.connection));
}

// The peer's end, read while packets still wait, ends the connection only once they were handled.
TEST(ServerConnection, PacketsBeforeThePeersEndAreHandledFirst) {
    TestClock clock;
    MapWire wire;
    wire.connection->receive_pass_budget_ms = kReceivePassBudgetMs;
    SetPacketCallback(*wire.connection, [&](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        wire.received.push_back({opcode, payload});
        ++clock.now;
    });
    // Ten packets are more than the budget allows in one pass, so some still wait when the peer's
    // end is read.
    for (std::uint8_t i = 0; i < 10; ++i) wire.SendPacket(0x33, {i});
    platform::CloseSocket(wire.peer);
    wire.peer = platform::kInvalidSocket;
    AwaitBytes(wire);
    PumpNetwork(*wire.connection);
    EXPECT_EQ(wire.received.size(), kReceivePassBudgetMs);
    // The peer has already closed, but packets are waiting. Closing here would lose them.
    EXPECT_TRUE(IsSocketOpen(*wire.connection));
    for (int pass = 0; pass < 10 && IsSocketOpen(*wire.connection); ++pass) {
        AwaitBytes(wire);
        PumpNetwork(*wire.connection);
    }
    EXPECT_EQ(wire.received.size(), 10u);
    // The last packet sent arrived before the status text reported the end.
    EXPECT_EQ(wire.received.back(), (RecordedPacket{0x33, {9}}));
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Koneksi server ditutup");
}

TEST(ServerConnection, AZeroLengthFieldEndsTheConnection) {
    MapWire wire;
    // A length of 0 cannot even cover opcode and sequence. Unlike a length of 1, which costs only
    // its own frame, it ends the connection, and the valid 0x40 frame behind it is not delivered.
    wire.Send({0xAA, 0x00, 0x00, 0xAA, 0x00, 0x02, 0x40, 0x00});
    PumpNetwork(*wire.connection);
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Panjang packet server tidak valid");
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_TRUE(wire.received.empty());
}

TEST(ServerConnection, FramesInTheIdleStateAreIgnored) {
    // In the idle state a frame neither reaches the callback nor sets off the capabilities, so
    // nothing at all is sent back.
    Wire wire(ConnectionState::Idle);
    wire.SendPacket(0x33, {1, 2, 3});
    PumpNetwork(*wire.connection);
    EXPECT_TRUE(wire.received.empty());
    EXPECT_TRUE(wire.Take().empty());
}

TEST(ServerConnection, AnnouncesItsCapabilitiesOnceBeforeTheFirstFrame) {
    Wire wire;
    // The first frame from the server sets off the announcement. The frame itself still reaches
    // the callback in the same pass.
    wire.SendPacket(0x05, {0, 0, 0x20, 0});
    testing::internal::CaptureStdout();
    PumpNetwork(*wire.connection);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Network] Kemampuan Classic CLX/1..9 dikirim\n");
    std::vector<RecordedPacket> sent = wire.TakePackets();
    ASSERT_EQ(sent.size(), 9u);
    for (std::uint8_t k = 1; k <= 9; ++k) EXPECT_EQ(sent[k - 1], (RecordedPacket{0x86, {'C', 'L', 'X', k}}));
    EXPECT_EQ(wire.received.size(), 1u);

    // The same packet again is delivered but sends nothing more, since capabilities_sent now
    // holds.
    wire.SendPacket(0x05, {0, 0, 0x20, 0});
    PumpNetwork(*wire.connection);
    EXPECT_TRUE(wire.TakePackets().empty());
    EXPECT_EQ(wire.received.size(), 2u);
}

TEST(ServerConnection, CapabilitiesThatCannotGoOutEndTheConnectionAndDropTheFrame) {
    Wire wire;
    // With the client's outgoing pipe full, the first capability frame cannot leave.
    wire.FillClientPipe();
    wire.SendPacket(0x05, {0, 0, 0x20, 0});
    testing::internal::CaptureStdout();
    PumpNetwork(*wire.connection);
    // The success line is printed only when the capabilities went out, so nothing may appear here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Gagal mengirim kemampuan Classic ke map server");
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
    EXPECT_TRUE(wire.received.empty());
}

TEST(ServerConnection, AnswersHeartbeatsAtOnceAndKeepsThemFromTheCallback) {
    MapWire wire;
    // Five bytes come in, but the reply repeats only the first four. A heartbeat longer than
    // needed is accepted.
    wire.SendPacket(0x68, {1, 2, 3, 4, 5}, 7);
    PumpNetwork(*wire.connection);
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x75, {0, 0, 0, 0, 1, 2, 3, 4}}}));
    EXPECT_TRUE(wire.received.empty());

    // Three bytes are too few to build a reply. A heartbeat that cannot be answered ends the
    // connection and sets the state back to Idle.
    wire.SendPacket(0x68, {1, 2, 3});
    PumpNetwork(*wire.connection);
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Gagal membalas heartbeat map server");
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
}

TEST(ServerConnection, AMapChangeAsksForTheMapInRegionsAfterTheCallback) {
    MapWire wire;
    bool queue_empty_in_callback = false;
    SetPacketCallback(*wire.connection, [&](std::uint8_t opcode, const std::vector<std::uint8_t>&) {
        // The requests are queued after the callback returns, so the queue must still be empty
        // here. They nevertheless go out in the same pass, as the check after PumpNetwork shows.
        if (opcode == 0x15) queue_empty_in_callback = wire.connection->send_queue.empty();
    });
    wire.SendPacket(0x15, MapInfo(20, 18));
    PumpNetwork(*wire.connection);
    EXPECT_TRUE(queue_empty_in_callback);
    // A request covers at most 19 by 17 cells. A map of 20 by 18 leaves one column and one row
    // over, which gives four requests, row by row from the top left.
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x05, Region(0, 0, 19, 17)},
                                                               {0x05, Region(19, 0, 1, 17)},
                                                               {0x05, Region(0, 17, 19, 1)},
                                                               {0x05, Region(19, 17, 1, 1)}}));
}

TEST(ServerConnection, RegionRequestsCoverTheMapAndLeaveEightPerPass) {
    MapWire wire;
    // 500 cells need 27 columns of 19 and 30 rows of 17, so 810 requests. The last one starts at
    // 26 * 19 = 494 and 29 * 17 = 493 and covers the remaining 6 by 7 cells.
    QueueMapRegionRequests(*wire.connection, 500, 500);
    ASSERT_EQ(wire.connection->send_queue.size(), 810u);
    Packet last;
    std::string error;
    ASSERT_TRUE(ParsePacketFrame(wire.connection->send_queue.back(), last, error));
    EXPECT_EQ(last.payload, Region(494, 493, 6, 7));

    // The 810 requests from above are still queued here. A size outside 1 to 500 adds nothing and
    // also clears what an earlier map left behind.
    for (int size : {0, 501}) {
        QueueMapRegionRequests(*wire.connection, size, 10);
        EXPECT_TRUE(wire.connection->send_queue.empty());
    }

    // 20 frames go out as 8, 8 and 4 over three passes.
    QueueMapRegionRequests(*wire.connection, 19 * 5, 17 * 4);
    // 95 by 68 cells divide evenly into 5 columns and 4 rows, with no narrow rest.
    ASSERT_EQ(wire.connection->send_queue.size(), 20u);
    for (std::size_t expected : {8u, 8u, 4u, 0u}) {
        PumpNetwork(*wire.connection);
        EXPECT_EQ(wire.TakePackets().size(), expected);
    }
}

TEST(ServerConnection, AQueuedFrameThatCannotGoOutWaitsAtTheFront) {
    MapWire wire;
    wire.FillClientPipe();
    QueueMapRegionRequests(*wire.connection, 20, 18);
    PumpNetwork(*wire.connection);
    // A 20 by 18 map gives four requests, and all four are still there: a frame leaves the queue
    // only once it was sent, and a full pipe is no reason to disconnect.
    EXPECT_EQ(wire.connection->send_queue.size(), 4u);
    EXPECT_TRUE(IsMapConnected(*wire.connection));
}

TEST(ServerConnection, APeerThatClosesLeavesTheStateAndClosesTheSocket) {
    MapWire wire;
    // The packet is sent before the close, so a single pass finds both. The packet is delivered
    // and only then is the end reported.
    wire.SendPacket(0x33, {1});
    platform::CloseSocket(wire.peer);
    wire.peer = platform::kInvalidSocket;
    PumpNetwork(*wire.connection);
    EXPECT_EQ(wire.received.size(), 1u);
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Koneksi server ditutup");
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
    EXPECT_FALSE(IsMapConnected(*wire.connection));
    // The state stays at MapServer although the socket is closed. IsMapConnected is false all the
    // same, so the state alone does not tell whether a connection is alive.
    EXPECT_EQ(wire.connection->state, ConnectionState::MapServer);
    // A send to the vanished peer fails without a signal ending the process.
    EXPECT_FALSE(SendFrame(*wire.connection, BuildLogoutRequest()));
}

TEST(ServerConnection, AReceiveErrorClosesTheSocketAndKeepsTheState) {
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine ends a socket closed with a zero linger time in order, not with a reset";
    std::string error;
    // Port 0 lets the system choose a free port, which LocalPort then reports to the connecting
    // side.
    platform::SocketHandle listener = platform::ListenTcp("127.0.0.1", 0, 4, error);
    ASSERT_NE(listener, platform::kInvalidSocket) << error;
    auto connection = CreateServerConnection();
    ASSERT_TRUE(ConnectTcp(*connection, "127.0.0.1", platform::LocalPort(listener), error)) << error;
    // Set by hand, since connecting alone does not take the connection through a login.
    connection->state = ConnectionState::MapServer;
    std::vector<platform::SocketWait> wait = {{listener}};
    // The listener becomes readable once the connection can be accepted.
    platform::WaitSockets(wait, 2000);
    const platform::SocketHandle server = platform::AcceptConnection(listener);
    ASSERT_NE(server, platform::kInvalidSocket);
    // Closing with a zero linger time resets the connection instead of ending it.
    const linger reset{1, 0};
#ifdef _WIN32
    ASSERT_EQ(::setsockopt(static_cast<SOCKET>(server), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                           sizeof reset),
              0);
    constexpr int kReset = WSAECONNRESET;
#else
    ASSERT_EQ(::setsockopt(static_cast<int>(server), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    constexpr int kReset = ECONNRESET;
#endif
    platform::CloseSocket(server);
    platform::CloseSocket(listener);
    std::vector<platform::SocketWait> reset_arrived = {{connection->socket}};
    // The reset has to reach the client's socket first, or the pass would find nothing to read and
    // report no error.
    platform::WaitSockets(reset_arrived, 2000);
    PumpNetwork(*connection);
    // The text holds the system's own error number, which differs between Windows and POSIX.
    EXPECT_EQ(GetConnectionStatusText(*connection), "Kesalahan socket: " + std::to_string(kReset));
    EXPECT_FALSE(IsSocketOpen(*connection));
    EXPECT_EQ(connection->state, ConnectionState::MapServer);
}

TEST(ServerConnection, SendingToAPeerThatVanishedFailsWithoutASignal) {
    MapWire wire;
    wire.Vanish();
    // On POSIX a write to a closed peer raises SIGPIPE, which ends the process by default. That
    // the test gets as far as this check is therefore part of the result.
    EXPECT_FALSE(SendFrame(*wire.connection, BuildPacketFrame(0x0E, Bytes(4000, 1))));
}

TEST(ServerConnection, MeasuresTheWalkConfirmation) {
    TestClock clock;
    MapWire wire;
    ServerConnection& connection = *wire.connection;
    // Sends a 0x26 packet with a direction, a cell and two unused 16-bit zeros, and handles it in
    // one pass.
    const auto confirm = [&](std::uint8_t dir, std::uint16_t x, std::uint16_t y) {
        Bytes payload = {dir};
        AppendBe16(payload, x);
        AppendBe16(payload, y);
        AppendBe16(payload, 0);
        AppendBe16(payload, 0);
        wire.SendPacket(0x26, payload);
        PumpNetwork(connection);
    };
    // A walk counts as waiting while walk_sent_ms is not zero. Direction and cell are what a
    // confirmation must match.
    connection.walk_sent_ms = clock.now;
    connection.walk_direction = 2;
    connection.walk_x = 10;
    connection.walk_y = 11;
    clock.now += 250;
    confirm(1, 10, 11);  // another direction: not this walk
    confirm(2, 10, 12);  // another cell
    // Neither packet fits in all three values, so nothing was measured, which reads as -1, and the
    // walk goes on waiting.
    EXPECT_EQ(GetWalkConfirmMs(connection), -1);
    confirm(2, 10, 11);
    EXPECT_EQ(GetWalkConfirmMs(connection), 250);
    // Zero ends the wait, so a second confirmation of the same step would not be measured again.
    EXPECT_EQ(connection.walk_sent_ms, 0u);
    // Measuring takes nothing away from the callback: the two packets that did not match and the
    // one that did were all delivered.
    EXPECT_EQ(wire.received.size(), 3u);

    connection.walk_sent_ms = clock.now;
    clock.now += 90000;
    confirm(2, 10, 11);
    // The measured time is capped: 90000 ms are reported as 60000.
    EXPECT_EQ(GetWalkConfirmMs(connection), 60000);
}

TEST(ServerConnection, LogoutSaysGoodbyeAndForgetsTheResult) {
    MapWire wire;
    // Leftovers of a login are planted here, so that the checks below can see Logout clear the
    // result, its message and the password.
    wire.connection->result_pending = true;
    wire.connection->result_message = "x";
    wire.connection->password = "rahasia1";
    Logout(*wire.connection);
    // The logout frame must be written before the socket is closed, or the server would see only
    // the connection end.
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x0B, {}}}));
    EXPECT_FALSE(wire.connection->result_pending);
    EXPECT_TRUE(wire.connection->result_message.empty());
    EXPECT_TRUE(wire.connection->password.empty());
    EXPECT_EQ(wire.connection->state, ConnectionState::Idle);
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
}

TEST(ServerConnection, SendFrameRefusesNothingToSendAndAClosedSocket) {
    MapWire wire;
    // An empty frame is what BuildPacketFrame and BuildHeartbeatReply return on refusal, so such a
    // result can be passed straight to SendFrame and reads as a failed send.
    EXPECT_FALSE(SendFrame(*wire.connection, PacketFrame{}));
    EXPECT_TRUE(SendFrame(*wire.connection, BuildLogoutRequest()));
    Disconnect(*wire.connection);
    EXPECT_FALSE(SendFrame(*wire.connection, BuildLogoutRequest()));
}

TEST(ServerConnection, AFrameThatCannotStartKeepsTheConnection) {
    MapWire wire;
    wire.FillClientPipe();
    // Not one byte of the frame went out, so the stream is still at a frame boundary and the
    // connection can go on. A frame cut in the middle is treated differently, as the tests below
    // show.
    EXPECT_FALSE(SendFrame(*wire.connection, BuildLogoutRequest()));
    EXPECT_TRUE(IsMapConnected(*wire.connection));
}

// Leaves room in the pipe for part of a large frame only: small writes fill it, and the server reads a few.
void LeaveRoomForPartOfAFrame(Wire& wire) {
    const Bytes filler(1024, 0x55);
    std::size_t sent = 0;
    int error = 0;
    // Writes until the socket takes no more.
    while (platform::SendSome(wire.connection->socket, filler.data(), filler.size(), sent, error) ==
           platform::IoStatus::Done) {
    }
    // Reading at most 8192 bytes makes far less room than the 65538 bytes of the frame the tests
    // send, so that frame can start but not finish.
    std::uint8_t chunk[8192];
    std::size_t got = 0;
    ASSERT_EQ(platform::ReceiveSome(wire.peer, chunk, sizeof chunk, got, error), platform::IoStatus::Done);
}

TEST(ServerConnection, AFrameCutShortOnTheWireDropsTheConnection) {
    MapWire wire;
    wire.connection->partial_send_wait_ms = 50;
    LeaveRoomForPartOfAFrame(wire);
    testing::internal::CaptureStderr();
    // Nobody reads on the other side, so the rest cannot follow within the 50 ms. The server would
    // take the next frame for the missing rest of this one, so the connection has to go.
    EXPECT_FALSE(SendFrame(*wire.connection, BuildPacketFrame(0x0E, Bytes(65533, 7))));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Network] Frame hanya terkirim sebagian; koneksi server diputus\n");
    EXPECT_FALSE(IsSocketOpen(*wire.connection));
    EXPECT_EQ(GetConnectionStatusText(*wire.connection), "Frame hanya terkirim sebagian; koneksi server diputus");
}

TEST(ServerConnection, AFrameWhoseRestFollowsWithinTheWaitGoesOutWhole) {
    MapWire wire;
    LeaveRoomForPartOfAFrame(wire);
    // The server goes on reading a little later, while the client still waits to finish its frame.
    std::size_t drained = 0;
    // Shared with the server thread while it runs, hence atomic. The plain counter above is
    // written by that thread alone and read here only after join.
    std::atomic<bool> done{false};
    std::thread server([&] {
        // The delay lets SendFrame run into the full pipe first, so that its wait for room is
        // really used.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::uint8_t chunk[65536];
        while (!done) {
            std::size_t got = 0;
            int error = 0;
            if (platform::ReceiveSome(wire.peer, chunk, sizeof chunk, got, error) == platform::IoStatus::Done) {
                drained += got;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    const PacketFrame big = BuildPacketFrame(0x0E, Bytes(65533, 7));
    EXPECT_TRUE(SendFrame(*wire.connection, big));
    EXPECT_TRUE(IsMapConnected(*wire.connection));
    // SendFrame returns when the last bytes are in the socket, not when they were read. The pause
    // lets the server thread fetch them before it is told to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    server.join();
    // At least, not exactly: the filler still in the pipe is read and counted as well.
    EXPECT_GE(drained, big.size());
}

TEST(ServerConnection, TracesMovementPacketsButNotHeartbeats) {
    TempFolder folder;
    MapWire wire;
    std::string error;
    ASSERT_TRUE(OpenMovementLog(wire.connection->trace, folder / "move.csv", error)) << error;
    // The heartbeat and the 0x99 packet must leave no line, so the 0x51 packet between them
    // accounts for all the text after the header.
    wire.SendPacket(0x68, {1, 2, 3, 4});
    wire.SendPacket(0x51, {0});
    wire.SendPacket(0x99, {0});
    PumpNetwork(*wire.connection);
    const std::string text = TempFolder::Read(MovementLogFileName(folder / "move.csv", platform::ProcessId()));
    const std::string lines = text.substr(text.find('\n') + 1);  // after the header
    // No TestClock runs here, so the elapsed time at the start of the line is not known. The
    // comparison begins at the first comma after it.
    EXPECT_EQ(lines.substr(lines.find(',')), ",recv,0x51,movement_locked,payload=00\n") << text;
}

TEST(ServerConnection, RoundTripIsUnknownWithoutATcpMapConnection) {
    EXPECT_EQ(QueryTcpRoundTripMs(platform::kInvalidSocket), -1);
    MapWire wire;
#ifndef _WIN32
    // (Windows' pair is a loopback TCP connection, which has them.)
    EXPECT_EQ(QueryTcpRoundTripMs(wire.connection->socket), -1);  // a socketpair has no TCP statistics
#endif
    // Before the map server is reached the answer is -1 without asking the socket, as the refresh
    // time still being 0 shows.
    wire.connection->state = ConnectionState::RequestSent;
    EXPECT_EQ(GetTcpRoundTripMs(*wire.connection), -1);
    EXPECT_EQ(wire.connection->round_trip_refresh_ms, 0u);
}

TEST(ServerConnection, RoundTripOfALoopbackConnectionIsAskedAtMostOnceASecond) {
    if (RunningUnderWine()) GTEST_SKIP() << "Wine gives no TCP statistics of a socket";
    TestClock clock;
    std::string error;
    platform::SocketHandle listener = platform::ListenTcp("127.0.0.1", 0, 4, error);
    ASSERT_NE(listener, platform::kInvalidSocket) << error;
    auto connection = CreateServerConnection();
    ASSERT_TRUE(ConnectTcp(*connection, "127.0.0.1", platform::LocalPort(listener), error)) << error;
    // Even on loopback, where a round trip takes far less than a millisecond, the answer is at
    // least 1, which keeps it apart from the -1 for unknown.
    EXPECT_GE(QueryTcpRoundTripMs(connection->socket), 1);
    connection->state = ConnectionState::MapServer;
    EXPECT_GE(GetTcpRoundTripMs(*connection), 1);
    EXPECT_EQ(connection->round_trip_refresh_ms, clock.now);
    connection->round_trip_ms = 77;  // stands for the remembered answer
    // After 999 ms the planted 77 still comes back. One millisecond later the second is full and
    // the socket is asked again; a loopback round trip is not expected to take 77 ms.
    clock.now += 999;
    EXPECT_EQ(GetTcpRoundTripMs(*connection), 77);
    clock.now += 1;
    EXPECT_NE(GetTcpRoundTripMs(*connection), 77);
    platform::CloseSocket(listener);
}

TEST(ServerConnection, ConnectingFailsWithItsTexts) {
    std::string error;
    // Opens a listener only to learn a port that is free. Once it is closed, connecting there is
    // refused.
    platform::SocketHandle listener = platform::ListenTcp("127.0.0.1", 0, 1, error);
    const std::uint16_t port = platform::LocalPort(listener);
    platform::CloseSocket(listener);  // nobody listens there now
    auto connection = CreateServerConnection();
    EXPECT_FALSE(ConnectTcp(*connection, "127.0.0.1", port, error));
    EXPECT_EQ(error, "Koneksi ke 127.0.0.1:" + std::to_string(port) + " gagal.");
    // Names under .invalid are reserved and never resolve. This failure has its own text, which
    // names the host without the port.
    EXPECT_FALSE(ConnectTcp(*connection, "nama-yang-tidak-ada.invalid", port, error));
    EXPECT_EQ(error, "Alamat server tidak dapat ditemukan: nama-yang-tidak-ada.invalid");
}

// A name server that does not answer holds a lookup for the resolver's own time-outs; the connection's hook gives
// the lookup up at once, as it gives up the connect wait, and the lookup ends later, unseen.
TEST(ServerConnection, AHangingNameLookupIsGivenUpAtOnce) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool returned = false;
    platform::SetHostResolverForTest(
        [&](const std::string&, std::uint16_t, std::vector<platform::ResolvedAddress>&, std::string& text) {
            std::unique_lock<std::mutex> lock(mutex);
            // The lookup hangs here until the test releases it, long after ConnectTcp has
            // returned, so it must run on a thread of its own.
            changed.wait(lock, [&] { return released; });
            text = "no answer";
            returned = true;
            changed.notify_all();
            return false;
        });
    auto connection = CreateServerConnection();
    int asked = 0;
    // The hook is asked again and again during the wait. Its third answer gives up, and the count
    // of 3 further down shows that it is not asked once more after that.
    connection->abandon_wait = [&asked] { return ++asked == 3; };
    std::string error;
    EXPECT_FALSE(ConnectTcp(*connection, "server.example.org", 2000, error));
    EXPECT_EQ(error, "Koneksi ke server.example.org:2000 dibatalkan.");
    EXPECT_TRUE(connection->wait_abandoned);
    EXPECT_EQ(asked, 3);
    std::unique_lock<std::mutex> lock(mutex);
    // ConnectTcp came back while the lookup was still hanging, so it did not wait for it.
    EXPECT_FALSE(returned);
    released = true;
    changed.notify_all();
    // The resolver uses the mutex, the condition and both flags by reference. Leaving the test
    // before it has set returned would let it touch locals that no longer exist.
    changed.wait(lock, [&] { return returned; });
    lock.unlock();
    // Takes the test's resolver out again, since it would otherwise stay in place for later tests
    // with references to locals of this one.
    platform::SetHostResolverForTest({});
}

TEST(ServerConnection, ConnectingGivesUpAfterItsTimeOut) {
    std::string error;
    // A listener that never accepts: once its queue is full, further connection attempts hang.
    platform::SocketHandle listener = platform::ListenTcp("127.0.0.1", 0, 0, error);
    ASSERT_NE(listener, platform::kInvalidSocket);
    const std::uint16_t port = platform::LocalPort(listener);
    // Keeps the successful connections open, as each holds its place in the listener's queue.
    std::vector<std::unique_ptr<ServerConnection>> fillers;
    bool timed_out = false;
    // How many connections a queue length of 0 lets through depends on the system, so the test
    // tries up to eight times until one hangs.
    for (int attempt = 0; attempt < 8 && !timed_out; ++attempt) {
        auto connection = CreateServerConnection();
        // The text below speaks of 1 second although the limit is 300 ms, so the time is not shown
        // as a fraction or as 0.
        connection->connect_timeout_ms = 300;
        if (!ConnectTcp(*connection, "127.0.0.1", port, error)) {
            EXPECT_EQ(error,
                      "Koneksi ke 127.0.0.1:" + std::to_string(port) + " gagal: server tidak menjawab dalam 1 detik.");
            timed_out = true;
        }
        fillers.push_back(std::move(connection));
    }
    EXPECT_TRUE(timed_out);
    platform::CloseSocket(listener);
}

TEST(ServerConnection, BuildsTheFramesItSendsByItself) {
    const auto decode = [](const PacketFrame& frame) {
        Packet packet;
        std::string error;
        EXPECT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
        return RecordedPacket{packet.opcode, packet.payload};
    };
    // The bytes 43 4C 58 are the letters CLX. The index counts from 0 and the number sent from 1,
    // so index 0 announces CLX and 1.
    EXPECT_EQ(decode(BuildCapabilityRequest(0)), (RecordedPacket{0x86, {0x43, 0x4C, 0x58, 0x01}}));
    EXPECT_EQ(decode(BuildCapabilityRequest(1)), (RecordedPacket{0x86, {0x43, 0x4C, 0x58, 0x02}}));
    EXPECT_EQ(decode(BuildHeartbeatReply(Bytes{0x12, 0x34, 0x56, 0x78, 0x00})),
              (RecordedPacket{0x75, {0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}}));
    EXPECT_TRUE(BuildHeartbeatReply(Bytes{0x12, 0x34, 0x56}).empty());
    EXPECT_EQ(decode(BuildRegionRequest(19, 17, 19, 17, 0)),
              (RecordedPacket{0x05, {0x00, 0x13, 0x00, 0x11, 0x13, 0x11, 0x00, 0x00}}));
    // Values outside their field are moved to its nearest limit instead of wrapping: -4 becomes 0,
    // 70000 becomes FFFF, a width of 0 becomes 1 and a height of 300 becomes 255. The last
    // argument fills the closing two bytes.
    EXPECT_EQ(decode(BuildRegionRequest(-4, 70000, 0, 300, 0xBEEF)),
              (RecordedPacket{0x05, {0x00, 0x00, 0xFF, 0xFF, 0x01, 0xFF, 0xBE, 0xEF}}));
    EXPECT_EQ(decode(BuildLogoutRequest()), (RecordedPacket{0x0B, {}}));
}

TEST(ServerConnection, ReplacingTakesTheNewConnectionBeforeTheOldOneGoes) {
    std::unique_ptr<ServerConnection> owner = CreateServerConnection();
    // Kept only to compare addresses. The object is gone after the replacement, so the pointer
    // must not be followed there.
    ServerConnection* first = owner.get();
    auto next = CreateServerConnection();
    ServerConnection* second = next.get();
    ReplaceServerConnection(owner, std::move(next));
    EXPECT_EQ(owner.get(), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetConnectionStatusText(*owner), "Mode lokal");
    EXPECT_EQ(GetWalkConfirmMs(*owner), -1);
}

}  // namespace
