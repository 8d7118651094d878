// The test server as a program of its own, as end-to-end scripts and the demo start it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/session/connection/login_handshake.h"
#include "client/session/connection/protocol_constants.h"
#include "client/session/connection/server_connection.h"
#include "platform/spawn.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_server_program.h"
#include "tests/tools/test-server/loopback.h"

namespace {

const std::filesystem::path kProgram = BuildProgram("tavri-test-server");

// The server in its own process. The ports are 0 until Start has returned true, and the folder
// given to Start must last as long as the process, which keeps its script, ready file and log
// there.
struct RunningServer {
    platform::StartedProcess process;
    std::uint16_t login_port = 0;
    std::uint16_t map_port = 0;

    // No port is passed on the command line: the server reports the two it listens on through the
    // ready file. A failure is recorded here with its reason, and the false return lets the
    // caller's ASSERT end the test.
    bool Start(const TempFolder& folder, const std::string& script) {
        const std::filesystem::path script_file = folder.Write("server.script", script);
        std::string error;
        if (!platform::StartProcess(
                kProgram,
                {"--script", platform::PathText(script_file), "--ready-file", platform::PathText(folder / "ready"),
                 "--log", platform::PathText(folder / "server.log")},
                {}, &process, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        TestServerPorts ports;
        if (!AwaitTestServerPorts(process, folder / "ready", folder / "server.log", ports, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        login_port = ports.login;
        map_port = ports.map;
        return true;
    }
    // With at_once the process is ended without a chance to finish its work. Either way the call
    // waits for the end and returns the exit code, so the log is complete afterwards.
    int Stop(bool at_once = false) {
        EndProgram(process, at_once);
        return platform::WaitForProcess(process);
    }
};

// Only the client needs pumping, as the server runs by itself. 2500 rounds with a pause of 2 ms
// give it at least five seconds.
bool PumpUntil(ServerConnection& client, const std::function<bool()>& done) {
    for (int i = 0; i < 2500; ++i) {
        PumpNetwork(client);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(TestServerProgram, ServesALogInAndKeepsSecretsOutOfItsLog) {
    TempFolder folder;
    RunningServer server;
    ASSERT_TRUE(server.Start(folder, "[map]\nheartbeat_ms = 20\n"));
    auto client = CreateServerConnection();
    int regions = 0;
    SetPacketCallback(*client, [&](std::uint8_t opcode, const std::vector<std::uint8_t>&) { regions += opcode == 6; });
    std::string error;
    ASSERT_TRUE(StartLogin(*client, "127.0.0.1", server.login_port, "ana", "rahasia1", error)) << error;
    // The map connection stands before the regions arrive, so both are awaited. The script keeps
    // the default map, which takes four region packets.
    ASSERT_TRUE(PumpUntil(*client, [&] { return IsMapConnected(*client) && regions == 4; }));
    // At 20 ms apart, about three heartbeats arrive during these 60 ms. The client answers them
    // only in the PumpNetwork call, and the second pause gives the server time to read and log the
    // replies before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    PumpNetwork(*client);  // answers the heartbeats that came meanwhile
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int code = server.Stop();
#ifndef _WIN32  // SIGTERM lets it finish; Windows has no such request and ends it at once
    EXPECT_EQ(code, 0);
#else
    (void)code;
#endif

    const std::string log = TempFolder::Read(folder / "server.log");
    // The 14 bytes are a length and "ana", a length and the eight masked bytes of the password,
    // and a closing zero: 1 + 3 + 1 + 8 + 1.
    EXPECT_NE(log.find("[login] recv 0x03 len=14 payload=03 61 6E 61 08 ** ** ** ** ** ** ** ** 00"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[map] recv 0x75 len=8"), std::string::npos) << log;
    EXPECT_EQ(log.find("heartbeat reply does not echo"), std::string::npos);
    EXPECT_EQ(log.find("72 61 68 61"), std::string::npos);
    // Hex writes bytes just as the log does. With another letter case or separator these searches
    // would find nothing even if the bytes had been logged.
    EXPECT_EQ(log.find(Hex(protocol_constants::kClientHelloTag)), std::string::npos);
    EXPECT_EQ(log.find(Hex(protocol_constants::kServerIdentity)), std::string::npos);
    EXPECT_EQ(log.find(Hex(protocol_constants::kMapLoginToken)), std::string::npos);
}

TEST(TestServerProgram, APeerKilledDuringSendsCostsNoSignal) {
    TempFolder folder;
    RunningServer server;
    ASSERT_TRUE(server.Start(folder, ""));
    auto client = CreateServerConnection();
    std::string error;
    ASSERT_TRUE(StartLogin(*client, "127.0.0.1", server.login_port, "ana", "rahasia1", error)) << error;
    ASSERT_TRUE(PumpUntil(*client, [&] { return IsMapConnected(*client); }));
    server.Stop(true);

    // The first sends may still land in the kernel's buffer; after the reset they fail, without SIGPIPE.
    const PacketFrame big = BuildPacketFrame(0x0E, std::vector<std::uint8_t>(60000, 1));
    bool failed = false;
    // Large frames fill the buffers soon, and the pauses leave time for the reset to arrive. The
    // loop stops at the first failed send or gives up after 200.
    for (int i = 0; i < 200 && !failed; ++i) {
        failed = !SendFrame(*client, big);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failed);
    // The connection must also be seen as closed once the client has been pumped after the
    // failure.
    PumpNetwork(*client);
    EXPECT_FALSE(IsMapConnected(*client));
}

// A test waiting for the server to listen hears at once that it ended instead, and its exit code is still there.
TEST(TestServerProgram, RefusesABadScript) {
    TempFolder folder;
    platform::StartedProcess process;
    std::string error;
    const std::filesystem::path script = folder.Write("bad.script", "[map]\nwidth = zero\n");
    ASSERT_TRUE(platform::StartProcess(
        kProgram,
        {"--script", platform::PathText(script), "--ready-file", platform::PathText(folder / "ready"), "--log",
         platform::PathText(folder / "server.log")},
        {}, &process, &error))
        << error;
    TestServerPorts ports;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(AwaitTestServerPorts(process, folder / "ready", folder / "server.log", ports, error));
    // Taking less than half the start limit shows that the wait ended because the process did, not
    // because the time ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kTestServerStartMs / 2));
    EXPECT_NE(error.find("the test server ended before it wrote its ports"), std::string::npos) << error;
    // Waiting for the ports must leave the exit code to be collected here. A bad script ends with
    // 1, a bad command line, such as the option without its value below, with 2.
    EXPECT_EQ(platform::WaitForProcess(process), 1);
    ASSERT_TRUE(platform::StartProcess(kProgram, {"--map-port"}, {}, &process, &error)) << error;
    EXPECT_EQ(platform::WaitForProcess(process), 2);
}

}  // namespace
