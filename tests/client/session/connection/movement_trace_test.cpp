/*
 * Checks the movement log from the outside: a test feeds packets or send requests to a trace, then
 * compares the CSV file on disk with the expected text. OpenTrace supplies an open log in a
 * temporary folder, and Lines splits the file it left. The expected times are the steps a test
 * adds to TestClock, so a line's elapsed time and intervals can be worked out by hand. Two tests
 * work without a file and look at the table of arrival times that the trace keeps in memory.
 */
#include "client/session/connection/movement_trace.h"

#include <gtest/gtest.h>

#include "client/session/connection/payload_io.h"
#include "platform/process.h"
#include "tests/client/session/wire.h"
#include "tests/support/temp_folder.h"

namespace {

// Only text closed by a line feed becomes a line. A last line cut short is left out of the result,
// but then start stops before the end of the text and the expectation below fails. An empty file
// passes and gives no lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::string text = TempFolder::Read(file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line ends with a line feed";
    return lines;
}

// The members are destroyed in reverse order, so the trace goes before the folder that holds its
// file. The clock is built first, so the log opens at a time the test controls.
struct OpenTrace {
    TestClock clock;
    TempFolder folder;
    MovementTrace trace;
    std::filesystem::path file;
    OpenTrace() {
        std::string error;
        EXPECT_TRUE(OpenMovementLog(trace, folder / "move.csv", error)) << error;
        file = MovementLogFileName(folder / "move.csv", platform::ProcessId());
    }
};

TEST(MovementTrace, NamesTheFileAfterTheProcess) {
    // The process number goes in front of the last extension only: a.b.csv with 5 becomes
    // a.b-5.csv. A name without an extension gets it at the end.
    EXPECT_EQ(MovementLogFileName("logs/move.csv", 77), std::filesystem::path("logs/move-77.csv"));
    EXPECT_EQ(MovementLogFileName("trace", 4242), std::filesystem::path("trace-4242"));
    EXPECT_EQ(MovementLogFileName("/tmp/a.b.csv", 5), std::filesystem::path("/tmp/a.b-5.csv"));

    OpenTrace open;
    EXPECT_EQ(Lines(open.file), (std::vector<std::string>{"elapsed_ms,event,opcode,details"}));
}

TEST(MovementTrace, ReportsAFileThatCannotBeCreated) {
    TempFolder folder;
    MovementTrace trace;
    std::string error;
    // The parent folder does not exist, and opening does not create it. The error text carries the
    // name with the process number, not the one passed in.
    EXPECT_FALSE(OpenMovementLog(trace, folder / "missing" / "move.csv", error));
    const std::filesystem::path expected = MovementLogFileName(folder / "missing" / "move.csv", platform::ProcessId());
    EXPECT_EQ(error, "Log debug gerak tidak dapat dibuat: " + expected.string());
    // Nothing is written, and nothing breaks, without a file.
    TraceReceivedPacket(trace, 0x51, Bytes{0});
}

TEST(MovementTrace, WritesReceiveLinesForMovementPackets) {
    OpenTrace open;
    const auto receive = [&](std::uint8_t opcode, const Bytes& payload) {
        TraceReceivedPacket(open.trace, opcode, payload);
    };
    Bytes walk = {0, 0, 0, 9};  // 0x0C: id 9 from (3, 4) facing 1
    AppendBe16(walk, 3);
    AppendBe16(walk, 4);
    walk.push_back(1);
    Bytes character;  // 0x33: (5, 6) direction 7 & 3, id 9
    AppendBe16(character, 5);
    AppendBe16(character, 6);
    character.push_back(7);
    AppendBe32(character, 9);

    receive(0x51, {0x00});
    open.clock.now += 5;
    receive(0x51, {0x05});
    receive(0x0C, walk);
    open.clock.now += 250;
    // This walk arrives at 255 ms and the previous one for id 9 at 5 ms, so the line shows
    // interval_ms=250.
    receive(0x0C, walk);
    open.clock.now += 40;
    // This is the first 0x33 for id 9, so its own interval is 0, while the time since the last
    // 0x0C is 295 - 255 = 40. The direction byte 7 is logged as 7 & 3 = 3, but the payload keeps
    // 07.
    receive(0x33, character);
    receive(0x0C, Bytes(walk.begin(), walk.end() - 1));  // 8 bytes: no line, no time
    receive(0x0E, {10, 255});
    receive(0x68, {1, 2, 3, 4});  // heartbeat: never traced
    receive(0x99, {});
    // The bytes 01 02 are the big-endian number 258, and the line shows ten times that,
    // phase_ms=2580.
    receive(0x1A, {0, 0, 0, 9, 2, 0x01, 0x02, 0, 0});
    receive(0x04, {0, 1, 0});  // too short

    EXPECT_EQ(Lines(open.file),
              (std::vector<std::string>{
                  "elapsed_ms,event,opcode,details",
                  "0,recv,0x51,movement_locked,payload=00",
                  "5,recv,0x51,movement_unlocked,payload=05",
                  "5,recv,0x0C,id=9 old=3:4 dir=1 interval_ms=0,payload=00 00 00 09 00 03 00 04 01",
                  "255,recv,0x0C,id=9 old=3:4 dir=1 interval_ms=250,payload=00 00 00 09 00 03 00 04 01",
                  "295,recv,0x33,id=9 position=5:6 dir=3 interval_ms=0 after_0x0C_ms=40,payload=00 "
                  "05 00 06 07 00 00 00 09",
                  "295,recv,0x0E,visibility,payload=0A FF",
                  "295,recv,0x1A,id=9 action=2 phase_ms=2580,payload=00 00 00 09 02 01 02 00 00",
              }));
}

TEST(MovementTrace, KeepsArrivalTimesWithoutAFileAndForgetsThemOnRequest) {
    TestClock clock;
    MovementTrace trace;
    Bytes walk = {0, 0, 0, 9, 0, 3, 0, 4, 1};
    TraceReceivedPacket(trace, 0x0C, walk);
    EXPECT_EQ(trace.last_walk_packet_ms.at(9), clock.now);
    // One byte short, the packet adds no second entry to the table.
    TraceReceivedPacket(trace, 0x0C, Bytes(walk.begin(), walk.end() - 1));
    EXPECT_EQ(trace.last_walk_packet_ms.size(), 1u);
    ForgetMovementTimes(trace);
    EXPECT_TRUE(trace.last_walk_packet_ms.empty());
}

TEST(MovementTrace, ArrivalTablesStayBounded) {
    TestClock clock;
    MovementTrace trace;
    // Ten more ids than the limit, each in a full 9-byte walk packet. The check below fixes the
    // bound, not which ids give way.
    for (std::uint32_t id = 0; id < kMovementTraceMaxIds + 10; ++id) {
        Bytes walk;
        AppendBe32(walk, id);
        walk.insert(walk.end(), 5, 0);
        TraceReceivedPacket(trace, 0x0C, walk);
    }
    EXPECT_LE(trace.last_walk_packet_ms.size(), kMovementTraceMaxIds);
}

TEST(MovementTrace, WritesSendLinesForWalksAndTurns) {
    OpenTrace open;
    // A walk request whose view rectangle is (0, 4, 21, 15).
    Bytes walk = {2, 0};
    // The four numbers are appended big-endian, which puts the rectangle's 0 and 4 right before
    // the bytes 21 and 15.
    for (int value : {10, 10, 0, 4}) AppendBe16(walk, static_cast<std::uint16_t>(value));
    walk.insert(walk.end(), {21, 15, 0xAB, 0xCD});
    const PacketFrame frame = BuildPacketFrame(0x06, walk);
    TraceWalkRequest(open.trace, 2, 10, 10, 8, 7, frame);
    open.clock.now += 400;
    // The old cell is now 10:11 while the frame still holds 10:10. The expected payload ends in 0B
    // 08 07, so the logged position and view come from the arguments; the region comes from the
    // frame.
    TraceWalkRequest(open.trace, 2, 10, 11, 8, 7, frame);
    TraceTurnRequest(open.trace, 3);
    EXPECT_EQ(open.trace.last_walk_ms, open.clock.now);
    EXPECT_EQ(
        Lines(open.file),
        (std::vector<std::string>{
            "elapsed_ms,event,opcode,details",
            "0,send,0x06,dir=2 old=10:10 view=8:7 interval_ms=0 region=0:4:21x15,payload=02 00 0A 00 0A 08 07",
            "400,send,0x06,dir=2 old=10:11 view=8:7 interval_ms=400 region=0:4:21x15,payload=02 00 0A 00 0B 08 07",
            "400,send,0x11,dir=3,payload=03",
        }));
}

TEST(MovementTrace, StopsGrowingPastOneMebibyte) {
    OpenTrace open;
    const Bytes payload(300, 0xEE);
    // Each line holds 300 bytes as hex, about 900 characters, so 2000 of them would go far past
    // the limit. The file may exceed it by less than one such line and 1000 bytes, so writing has
    // to stop at the first line past it.
    for (int i = 0; i < 2000; ++i) TraceReceivedPacket(open.trace, 0x07, payload);
    const auto size = std::filesystem::file_size(open.file);
    EXPECT_GT(size, kMovementTraceLimitBytes);
    EXPECT_LT(size, kMovementTraceLimitBytes + 1000);
    // Every line was written whole.
    const std::vector<std::string> lines = Lines(open.file);
    // The clock stands still and the payload never changes, so all lines after the header have the
    // same length. A last line cut at the limit would be shorter than lines[1].
    EXPECT_EQ(lines.back().size(), lines[1].size());
}

}  // namespace
