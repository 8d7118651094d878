/*
 * Checks the requests for moving, fighting and touching the world, from the bytes a builder gives
 * to what a sender leaves on the connection. The view rectangle that a walk request carries is
 * also tested by itself. Later tests cover what a walk changes besides the wire, namely its trace
 * line and the fields that remember an unconfirmed step, and how a request finds the current
 * connection through its owning pointer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "client/session/requests/world_requests.h"
#include "tests/client/session/wire.h"
#include "tests/support/temp_folder.h"

namespace {

Packet ParseFrame(const PacketFrame& frame) {
    Packet packet;
    std::string error;
    EXPECT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
    return packet;
}

// A walk starts with the direction and a zero byte, then position and view corner as two bytes
// each, the view's width and height as one byte each, and the last argument in two bytes. The
// clamped row shows direction 5 wrapping to 1, x -5 raised to 0 and y 70 lowered to 59 on a map 60
// high.
TEST(WorldRequests, EveryBuilderGivesItsBytes) {
    // An edge walk names a strip one tile thick. When that strip lies wholly off the map, the
    // request changes to opcode 0x32 and ends after the position.
    struct Case {
        const char* name;
        PacketFrame frame;
        std::uint8_t opcode;
        Bytes payload;
    };
    // A spell's second argument picks the payload: 2 adds the target and both positions, with the
    // last argument written first, 1 adds the text and a zero, and 5 sends the slot alone. Wide
    // values keep their low bits, so 0x10005 becomes 0, 5 and a pick up of 0x101 becomes 1.
    const Case cases[] = {
        {"walk",
         BuildWalkRequest(2, 10, 10, 100, 100, 0xBEEF),
         0x06,
         {2, 0, 0, 10, 0, 10, 0, 0, 0, 4, 21, 15, 0xBE, 0xEF}},
        {"walk clamped", BuildWalkRequest(5, -5, 70, 50, 60, 7), 0x06, {1, 0, 0, 0, 0, 59, 0, 0, 0, 45, 20, 15, 0, 7}},
        {"walk edge",
         BuildWalkEdgeRequest(1, 100, 100, 200, 200, 8, 7),
         0x06,
         {1, 0, 0, 100, 0, 100, 0, 110, 0, 92, 1, 17, 0, 0}},
        {"walk edge outside", BuildWalkEdgeRequest(1, 9, 5, 10, 10, 0, 7), 0x32, {1, 0, 0, 9, 0, 5}},
        {"walk edge clipped",
         BuildWalkEdgeRequest(0, 3, 20, 50, 50, 8, 7),
         0x06,
         {0, 0, 0, 3, 0, 20, 0, 0, 0, 11, 13, 1, 0, 0}},
        {"attack", BuildAttackRequest(), 0x13, {}},
        {"spell on target",
         BuildCastSpellRequest(27, 2, 0x01020304, "", 0x1122, 0x3344),
         0x0F,
         {27, 1, 2, 3, 4, 0x33, 0x44, 0x11, 0x22}},
        {"spell", BuildCastSpellRequest(10, 5, 9, "x", 1, 2), 0x0F, {10}},
        {"spell text", BuildCastSpellRequest(52, 1, 0, "abc", 0, 0), 0x0F, {52, 'a', 'b', 'c', 0}},
        {"look", BuildLookRequest(), 0x09, {}},
        {"open", BuildOpenRequest(), 0x20, {}},
        {"click", BuildClickRequest(0xC0000016), 0x43, {1, 0xC0, 0, 0, 0x16}},
        {"help", BuildClickRequest(0xFFFFFFFF), 0x43, {1, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"sub-path chat", BuildSubpathChatRequest(), 0x43, {1, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"entity", BuildEntityRequest(0x40000001), 0x0C, {0x40, 0, 0, 1}},
        {"world map", BuildWorldMapWarpRequest(0x10005, -1, 300), 0x3F, {0, 5, 0xFF, 0xFF, 1, 44}},
        {"minimap", BuildMinimapRequest(), 0x7A, {}},
        {"mount", BuildMountRequest(), 0x1B, {0, 1}},
        {"pick up", BuildPickUpRequest(0x101), 0x07, {1}},
    };
    for (const Case& c : cases) {
        // Ends the test on an empty frame, because the next line reads the byte at index 4.
        ASSERT_FALSE(c.frame.empty()) << c.name;
        EXPECT_EQ(c.frame[4], 0) << c.name;  // sequence byte
        const Packet packet = ParseFrame(c.frame);
        EXPECT_EQ(packet.opcode, c.opcode) << c.name;
        EXPECT_EQ(packet.payload, c.payload) << c.name;
    }

    const Packet long_text = ParseFrame(BuildCastSpellRequest(1, 1, 0, std::string(100, 'q'), 0, 0));
    // The text of 100 characters is cut to 63, which leaves room for the slot before it and the
    // zero after it.
    EXPECT_EQ(long_text.payload.size(), 1u + 63 + 1);
    EXPECT_EQ(long_text.payload.back(), 0);
    EXPECT_TRUE(BuildCastSpellRequest(0, 1, 0, "", 0, 0).empty());
    EXPECT_TRUE(BuildCastSpellRequest(53, 1, 0, "", 0, 0).empty());
}

TEST(WorldRequests, TheWalkViewFollowsTheStepAndStopsAtTheMapsEdges) {
    // For direction 2 at row 10 the view begins at row 4 and is 21 by 15, the same rectangle as in
    // the first walk row above.
    EXPECT_EQ(ComputeWalkViewRect(2, 10, 10, 100, 100), (WalkViewRect{0, 4, 21, 15}));
    for (int direction = 0; direction < 4; ++direction) {
        for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 5}, std::pair{9, 9}}) {
            // This map is smaller than the view, so direction and position make no difference and
            // the rectangle is the whole map.
            EXPECT_EQ(ComputeWalkViewRect(direction, x, y, 10, 10), (WalkViewRect{0, 0, 10, 10}));
        }
    }
    // At the far corner the view keeps its size and ends exactly at the border: 80 + 20 = 100 and
    // 85 + 15 = 100.
    EXPECT_EQ(ComputeWalkViewRect(1, 99, 99, 100, 100), (WalkViewRect{80, 85, 20, 15}));
    // Even a map of size 0 gives a rectangle of 1 by 1, not an empty one.
    EXPECT_EQ(ComputeWalkViewRect(0, 0, 0, 0, 0), (WalkViewRect{0, 0, 1, 1}));
}

TEST(WorldRequests, SendersSendWholeFramesOnlyOnTheMapServer) {
    struct Sender {
        const char* name;
        // Wraps senders with different parameters in one signature, so the loop can run each of
        // them against a connection in any state.
        std::function<bool(ServerConnection&)> send;
        std::uint8_t opcode;
        Bytes payload;
    };
    const Sender senders[] = {
        {"walk",
         [](ServerConnection& c) { return SendWalk(c, 1, 4, 4, 20, 18, 4, 4, 9); },
         0x06,
         {1, 0, 0, 4, 0, 4, 0, 0, 0, 0, 20, 15, 0, 9}},
        {"turn", [](ServerConnection& c) { return SendTurn(c, 7); }, 0x11, {3}},
        {"attack", [](ServerConnection& c) { return SendAttack(c); }, 0x13, {}},
        {"spell", [](ServerConnection& c) { return SendCastSpell(c, 3, 0, 0, "", 0, 0); }, 0x0F, {3}},
        {"look", [](ServerConnection& c) { return SendLookRequest(c); }, 0x09, {}},
        {"open", [](ServerConnection& c) { return SendOpenRequest(c); }, 0x20, {}},
        {"click", [](ServerConnection& c) { return SendClick(c, 5); }, 0x43, {1, 0, 0, 0, 5}},
        {"sub-path chat",
         [](ServerConnection& c) { return SendSubpathChatRequest(c); },
         0x43,
         {1, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"refresh", [](ServerConnection& c) { return SendRefreshRequest(c); }, 0x38, {}},
        {"minimap", [](ServerConnection& c) { return SendMinimapRequest(c); }, 0x7A, {}},
        {"mount", [](ServerConnection& c) { return SendMountRequest(c); }, 0x1B, {0, 1}},
        {"pick up", [](ServerConnection& c) { return SendPickUp(c, 1); }, 0x07, {1}},
        {"status", [](ServerConnection& c) { return SendStatusRequest(c); }, 0x2D, {0}},
    };
    for (const Sender& sender : senders) {
        // A new wire for each sender keeps packets and connection state from carrying over to the
        // next one.
        Wire wire;
        EXPECT_TRUE(sender.send(*wire.connection)) << sender.name;
        EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{sender.opcode, sender.payload}})) << sender.name;
        for (ConnectionState state :
             {ConnectionState::Idle, ConnectionState::HelloSent, ConnectionState::RequestSent}) {
            Wire refused(state);
            EXPECT_FALSE(sender.send(*refused.connection)) << sender.name;
            EXPECT_TRUE(refused.Take().empty()) << sender.name;
        }
        Wire closed;
        Disconnect(*closed.connection);
        // Set after disconnecting, so that the state by itself would allow the send and the
        // refusal has to come from the lost connection.
        closed.connection->state = ConnectionState::MapServer;
        EXPECT_FALSE(sender.send(*closed.connection)) << sender.name;
    }

    Wire wire;
    EXPECT_FALSE(SendClick(*wire.connection, 0));
    EXPECT_FALSE(SendCastSpell(*wire.connection, 60, 0, 0, "", 0, 0));
    EXPECT_TRUE(wire.Take().empty());
}

// The send time, column and direction are recorded for a step that went out, using the time from
// `clock`. After a failed send the time stays 0.
TEST(WorldRequests, AWalkIsTracedAndAwaitsItsConfirmationOnlyWhenItWentOut) {
    TestClock clock;
    TempFolder folder;
    Wire wire;
    std::string error;
    ASSERT_TRUE(OpenMovementLog(wire.connection->trace, folder / "move.csv", error)) << error;

    clock.now = 5000;
    ASSERT_TRUE(SendWalk(*wire.connection, 2, 7, 8, 20, 18, 7, 7, 0));
    EXPECT_EQ(wire.connection->walk_sent_ms, 5000u);
    EXPECT_EQ(wire.connection->walk_x, 7u);
    EXPECT_EQ(wire.connection->walk_direction, 2);

    // The peer is gone: the send fails, and the line is in the trace all the same.
    Wire failing;
    ASSERT_TRUE(OpenMovementLog(failing.connection->trace, folder / "fail.csv", error)) << error;
    // The connection still looks usable to the sender here, so the walk gets as far as its trace
    // line before the send fails.
    failing.Vanish();
    clock.now = 5100;
    EXPECT_FALSE(SendWalk(*failing.connection, 1, 3, 3, 20, 18, 3, 3, 0));
    EXPECT_EQ(failing.connection->walk_sent_ms, 0u);
    // Both logs give up their files before the contents are read back below.
    failing.connection->trace.file = platform::Descriptor();
    wire.connection->trace.file = platform::Descriptor();

    const auto trace_of = [&](const char* stem) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            // With position 0, `rfind` can match only at the start, which makes this a prefix
            // test. A stem without a file gives an empty string, and the searches below then fail.
            if (entry.path().filename().string().rfind(stem, 0) == 0) return TempFolder::Read(entry.path());
        }
        return std::string();
    };
    // The traced region starts at row 8 - 6 = 2. The traced bytes are not the packet's payload:
    // they hold the direction, x and y in two bytes each, and then the view position 7, 7, which
    // the packet does not carry.
    EXPECT_NE(trace_of("move").find(",send,0x06,dir=2 old=7:8 view=7:7 interval_ms=0 region=0:2:20x15,payload=02 00 "
                                    "07 00 08 07 07\n"),
              std::string::npos)
        << trace_of("move");
    EXPECT_NE(trace_of("fail").find(",send,0x06,dir=1 old=3:3"), std::string::npos) << trace_of("fail");
}

TEST(WorldRequests, TheMissingObjectRequestFindsTheConnectionThroughItsOwner) {
    std::unique_ptr<ServerConnection> owner;
    // An owner that holds no connection gives false instead of being dereferenced.
    EXPECT_FALSE(RequestMissingObject(owner, 5));

    Wire wire;
    EXPECT_FALSE(RequestMissingObject(wire.connection, 0));
    ASSERT_TRUE(RequestMissingObject(wire.connection, 0x40000007));
    EXPECT_EQ(wire.TakePackets(), (std::vector<RecordedPacket>{{0x0C, {0x40, 0, 0, 7}}}));

    // A replaced connection is the one asked.
    Wire next;
    ReplaceServerConnection(wire.connection, std::move(next.connection));
    ASSERT_TRUE(RequestMissingObject(wire.connection, 9));
    // After the replacement `wire.connection` holds the connection that `next` listens to, so the
    // packet is read from `next` although the request was made through `wire`.
    EXPECT_EQ(next.TakePackets(), (std::vector<RecordedPacket>{{0x0C, {0, 0, 0, 9}}}));
    wire.connection->state = ConnectionState::RequestSent;
    EXPECT_FALSE(RequestMissingObject(wire.connection, 9));
}

}  // namespace
