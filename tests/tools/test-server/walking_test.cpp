// The local character walks a clicked route on the test server's map: each predicted step's request goes out,
// the server confirms it, and the movement trace records both sides.
#include <gtest/gtest.h>

#include <sstream>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/connection/payload_io.h"
#include "client/session/geometry/directions.h"
#include "client/session/packets/walking_packets.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/walking/walk_sequence.h"
#include "client/session/world/streamed_map.h"
#include "loopback.h"
#include "tests/support/temp_folder.h"

namespace {

// The position line must match the cell that Placed() waits for, 2,2, since the expected step
// counts of both tests start there.
constexpr const char* kWalkScript = "[map]\nafter_login = map_info\nafter_login = position 2 2\n";

// The world of a client, with the few packets of walking routed into it as the client's dispatcher will.
struct WalkingClient {
    // world.view refers to this object, so a cell changed through client.view is what the walking
    // code sees next.
    WorldView view;
    WorldState world;
    ProtocolSession session;
    // Apply runs inside the packet callback and only collects failures; the tests check at the end
    // that the list is empty.
    std::vector<std::string> errors;
    std::size_t packets = 0;

    WalkingClient() {
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
    }

    void Apply(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        ++packets;
        std::string error;
        bool ok = true;
        switch (opcode) {
            case 0x15:  // the map loader: a fresh map of the announced size, streamed by regions
                ok = SetMapSize(world, ReadU16BE(payload, 2), ReadU16BE(payload, 4), error);
                break;
            case 0x06:
                // The size test comes first, so the header reads and subspan(6) never run on a
                // short payload; exactly 6 bytes give an empty cell span. A short payload still
                // adds an entry to errors, though with no text.
                ok =
                    payload.size() >= 6 && ApplyMapRegion(world, ReadU16BE(payload, 0), ReadU16BE(payload, 2),
                                                          payload[4], payload[5], std::span(payload).subspan(6), error);
                break;
            case 0x04:
                ok = ApplyPositionCorrectionPacket(session, payload, error);
                break;
            case 0x26:
                ok = ApplyWalkConfirmationPacket(session, payload, error);
                break;
            default:
                break;
        }
        if (!ok) errors.push_back(error);
    }

    // Both conditions are needed before walking: FindPath works on the map, so all 20 * 18 = 360
    // cells must have arrived, and the route has to start from the scripted cell.
    bool Placed() const {
        return world.view->map_grid.received_count == 20u * 18u && world.local.x == 2 && world.local.y == 2;
    }
};

// One frame of the client after another: the network, one walk input along the route, the world clock. Frames
// do not wait for the clock here, so the limit is one of real time.
void WalkRoute(WalkingClient& client, ServerConnection& connection, const std::function<void()>& serve,
               const std::vector<MapPoint>& route) {
    // Counts the steps taken and so indexes the next cell to enter. It moves on only after
    // Stepped; any other accepted result makes the next frame try the same cell again.
    std::size_t next = 0;
    const std::uint64_t deadline = platform::MonotonicMs() + 5000;
    while (platform::MonotonicMs() < deadline) {
        serve();
        PumpNetwork(connection);
        // Issuing the last step is not the end: its confirmation must have arrived and its
        // movement must have run out, or the caller's checks on counters and trace would come too
        // early.
        if (next == route.size() && !HasPendingSteps(client.world) && !IsLocalStepRunning(client.world)) return;
        if (next < route.size()) {
            // The direction is worked out afresh each frame from the current cell: at 2,2 with 3,2
            // next, dx is 1 and dy is 0.
            const std::int32_t dx = route[next].first - client.world.local.x;
            const std::int32_t dy = route[next].second - client.world.local.y;
            const WalkStepResult result = WalkLocalCharacter(client.world, &connection, DirectionOfStep(dx, dy));
            // A fatal assertion leaves only this function, so the calling test still goes on to
            // its own checks.
            ASSERT_NE(result, WalkStepResult::NotSent);
            ASSERT_NE(result, WalkStepResult::Blocked) << route[next].first << "," << route[next].second;
            if (result == WalkStepResult::Stepped) ++next;
        }
        AdvanceWorld(client.world, 1.0f / 60.0f);
    }
    FAIL() << "the route did not end: " << next << " of " << route.size() << " steps";
}

// Lines keep their order within a file, but directory order is unspecified, so matching results by
// index relies on the folder holding a single trace.
std::vector<std::string> TraceLines(const std::filesystem::path& folder, const std::string& needle) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::istringstream text(TempFolder::Read(entry.path()));
        for (std::string line; std::getline(text, line);) {
            if (line.find(needle) != std::string::npos) lines.push_back(line);
        }
    }
    return lines;
}

// "dir=D old=X:Y" of a send or receive line of the trace.
std::string StepOf(const std::string& line) {
    // Cuts "dir=3 old=2:2" out of "... dir=3 old=2:2 view=...". The line must contain "dir=",
    // otherwise substr throws; without " view=" the rest of the line is returned.
    const std::size_t start = line.find("dir=");
    return line.substr(start, line.find(" view=") - start);
}

void ExpectEveryWalkSentAndConfirmed(const std::filesystem::path& folder, std::size_t steps) {
    // The direction belongs in the needle because 0x06 has two meanings: sent it is a walk
    // request, received it is a map region.
    const std::vector<std::string> sent = TraceLines(folder, ",send,0x06,");
    const std::vector<std::string> confirmed = TraceLines(folder, ",recv,0x26,");
    // The sizes are asserted before the loop, which indexes both lists up to steps. Comparing by
    // index also proves that confirmations came in the order of the requests.
    ASSERT_EQ(sent.size(), steps);
    ASSERT_EQ(confirmed.size(), steps);
    for (std::size_t i = 0; i < steps; ++i) EXPECT_EQ(StepOf(sent[i]), StepOf(confirmed[i])) << i;
}

TEST(TestServerWalking, ARouteOverASocketpairIsSentAndConfirmedStepByStep) {
    TempFolder folder;
    TestServer server;
    TestServerScript script;
    std::string error;
    ASSERT_TRUE(ParseTestServerScript(kWalkScript, script, error)) << error;
    ASSERT_TRUE(StartTestServer(server, script, 0, 0, error)) << error;

    WalkingClient client;
    std::unique_ptr<ServerConnection> connection = CreateServerConnection();
    ASSERT_TRUE(OpenMovementLog(connection->trace, folder / "move.csv", error)) << error;
    // The callback holds client by reference; client is declared before the connection and
    // therefore outlives it.
    SetPacketCallback(*connection, [&client](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        client.Apply(opcode, payload);
    });
    platform::SocketHandle client_end = platform::kInvalidSocket;
    platform::SocketHandle server_end = platform::kInvalidSocket;
    ASSERT_TRUE(platform::MakeSocketPair(client_end, server_end));
    AttachSocket(*connection, client_end);
    // No login takes place here, so the state is set by hand and the server is given its end of
    // the pair directly.
    connection->state = ConnectionState::MapServer;
    AdoptMapClient(server, server_end);

    const auto serve = [&server] { ServeTestServer(server, 0); };
    for (int i = 0; i < 500 && !client.Placed(); ++i) {
        serve();
        PumpNetwork(*connection);
    }
    ASSERT_TRUE(client.Placed());

    const std::vector<MapPoint> route = FindPath(client.world, 12, 12);
    // From 2,2 to 12,12 is 10 cells across and 10 down; 20 steps means the path has no diagonals.
    ASSERT_EQ(route.size(), 20u);
    WalkRoute(client, *connection, serve, route);
    EXPECT_TRUE(client.errors.empty()) << client.errors.front();
    EXPECT_EQ(std::make_pair(GetLocalCellX(client.world), GetLocalCellY(client.world)), std::make_pair(12, 12));
    EXPECT_EQ(server.counters.walks_confirmed, 20);
    EXPECT_EQ(server.counters.walks_refused, 0);
    EXPECT_GE(GetWalkConfirmMs(*connection), 0);
    // One position after login plus 20 confirmations makes 21.
    EXPECT_EQ(GetSessionCounters(client.session)[static_cast<std::size_t>(SessionCounter::Positions)], 21u);
    // The server's own view of the character at its target.
    EXPECT_EQ(std::make_pair(GetViewOffsetX(client.world), GetViewOffsetY(client.world)), std::make_pair(9, 9));
    // Replacing the descriptor closes the trace before the folder is read.
    connection->trace.file = platform::Descriptor();
    ExpectEveryWalkSentAndConfirmed(folder.path(), 20);
}

TEST(TestServerWalking, AfterLoggingInTheCharacterWalksAndAStepTheServerRefusesIsCorrected) {
    TempFolder folder;
    Loopback loopback(kWalkScript);
    WalkingClient client;
    std::string error;
    ASSERT_TRUE(OpenMovementLog(loopback.client->trace, folder / "move.csv", error)) << error;
    SetPacketCallback(*loopback.client, [&](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        loopback.packets.push_back({opcode, payload});
        client.Apply(opcode, payload);
    });
    ASSERT_TRUE(loopback.LogIn());
    ASSERT_TRUE(loopback.RunUntil([&] { return client.Placed(); }));

    const auto serve = [&loopback] { ServeTestServer(loopback.server, 0); };
    WalkRoute(client, *loopback.client, serve, FindPath(client.world, 1, 9));
    EXPECT_EQ(std::make_pair(GetLocalCellX(client.world), GetLocalCellY(client.world)), std::make_pair(1, 9));
    // From 2,2 to 1,9 is 1 cell across and 7 down, so 8 steps.
    EXPECT_EQ(loopback.server.counters.walks_confirmed, 8);

    // The client's copy of the map opens a cell of the walled border: the server refuses the step and puts the
    // character back where it holds it.
    client.view.map_grid.cells[static_cast<std::size_t>(9 * 20 + 0)].blocking = 0;
    // Direction 3 leads from 1,9 to 0,9, the cell just opened at index 9 * 20 + 0 = 180.
    WalkStepResult result = WalkLocalCharacter(client.world, loopback.client.get(), 3);
    // The first call may only turn the character, depending on how the route ended; the second
    // then takes the step.
    if (result == WalkStepResult::Turned) result = WalkLocalCharacter(client.world, loopback.client.get(), 3);
    ASSERT_EQ(result, WalkStepResult::Stepped);
    // The predicate moves the world clock itself, as the predicted step must run out. The server's
    // refusal count alone would not show that the client has handled the correction.
    ASSERT_TRUE(loopback.RunUntil([&] {
        AdvanceWorld(client.world, 1.0f / 60.0f);
        return loopback.server.counters.walks_refused == 1 && !HasPendingSteps(client.world) &&
               !IsLocalStepRunning(client.world);
    }));
    EXPECT_EQ(std::make_pair(GetLocalCellX(client.world), GetLocalCellY(client.world)), std::make_pair(1, 9));
    EXPECT_TRUE(client.errors.empty());

    loopback.client->trace.file = platform::Descriptor();
    // Nine requests are the 8 route steps plus the refused one, which gets no confirmation, hence
    // 8 below.
    EXPECT_EQ(TraceLines(folder.path(), ",send,0x06,").size(), 9u);
    EXPECT_EQ(TraceLines(folder.path(), ",recv,0x26,").size(), 8u);
    const std::vector<std::string> corrections = TraceLines(folder.path(), ",recv,0x04,");
    // The first correction is the placement after login, the second answers the refused step;
    // index 1 is read only once this count holds.
    ASSERT_EQ(corrections.size(), 2u);
    EXPECT_NE(corrections[1].find("position=1:9"), std::string::npos) << corrections[1];
}

}  // namespace
