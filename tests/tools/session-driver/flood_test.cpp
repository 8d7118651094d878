// A map server that floods the session with valid packets of ever new ids, ten seconds of them after a good
// login: health reports, speech, creatures and effects. The session driver answers every heartbeat it reads, its
// resident size stays flat, and it ends normally with every record within its bound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "client/data/sprites/effect_player.h"
#include "client/session/world/world_state.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/program_run.h"
#include "tests/support/sample_install.h"
#include "tests/support/sanitizer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_server_program.h"

namespace {

// What the records filling up to their bounds may add. The sanitizer's allocator gives every allocation red zones
// and keeps freed blocks by size, so the same records take more room there.
// Once every record is full, a second round of the same floods may still see the tail of the first one (the
// driver reads behind the server, more so under the sanitizer) and the allocator settling; a leak of the flood's
// ids grows by far more than this.
#if defined(TAVRI_ADDRESS_SANITIZER)
constexpr std::uint64_t kAllowedGrowthKiB = 24 * 1024;
constexpr std::uint64_t kAllowedSecondRoundKiB = 8 * 1024;
#else
constexpr std::uint64_t kAllowedGrowthKiB = 4 * 1024;
constexpr std::uint64_t kAllowedSecondRoundKiB = 2 * 1024;
#endif

// The world of the demo, then two rounds of the four floods, 1.25 s each: the first fills every record to its
// bound, the second shows that nothing grows any more.
const char kFloodScript[] = R"([map]
map_id = 7
width = 40
height = 40
title = Padang Uji
heartbeat_ms = 200
after_login = map_info
after_login = refresh_begin
after_login = own_character 20 20
after_login = creatures
after_login = refresh_end
after_login = flood 0x13 4000000000 1250
after_login = flood 0x0D 4000000000 1250
after_login = flood 0x07 4000000000 1250
after_login = flood 0x29 4000000000 1250
after_login = flood 0x13 4000000000 1250
after_login = flood 0x0D 4000000000 1250
after_login = flood 0x07 4000000000 1250
after_login = flood 0x29 4000000000 1250
)";
std::uint64_t HeldValue(const std::string& output, const std::string& name) {
    const std::size_t at = output.find(" " + name + "=", output.find("[Driver] held:"));
    return at == std::string::npos ? ~std::uint64_t{0} : std::stoull(output.substr(at + name.size() + 2));
}

TEST(SessionDriverFlood, TenSecondsOfFreshIdsLeaveTheResidentSizeFlatAndTheHeartbeatsAnswered) {
    TempFolder folder;
    platform::StartedProcess server;
    std::string error;
    ASSERT_TRUE(platform::StartProcess(
        BuildProgram("tavri-test-server"),
        {"--script", platform::PathText(folder.Write("flood.script", kFloodScript)), "--ready-file",
         platform::PathText(folder / "ready"), "--log", platform::PathText(folder / "server.log")},
        {}, &server, &error))
        << error;
    TestServerPorts ports;
    ASSERT_TRUE(AwaitTestServerPorts(server, folder / "ready", folder / "server.log", ports, error)) << error;
    const unsigned port = ports.login;

    const std::filesystem::path output = folder / "driver.out";
    const std::vector<std::string> arguments = {"--server",     "127.0.0.1",
                                                "--port",       std::to_string(port),
                                                "--user",       "ana",
                                                "--password",   "rahasia1",
                                                "--maps",       platform::PathText(folder / "maps"),
                                                "--effects",    platform::PathText(SampleDataFolder()),
                                                "--stay-ms",    "10500",
                                                "--steps",      "0",
                                                "--timeout-ms", "30000"};
    platform::StartedProcess driver;
#ifdef _WIN32
    // A started program gets this process's standard handles: they point at the output file while it starts.
    HANDLE file = ::CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE own_output = ::GetStdHandle(STD_OUTPUT_HANDLE), own_error = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, file);
    ::SetStdHandle(STD_ERROR_HANDLE, file);
    const bool started = platform::StartProcess(BuildProgram("tavri-session-driver"), arguments, {}, &driver, &error);
    ::SetStdHandle(STD_OUTPUT_HANDLE, own_output);
    ::SetStdHandle(STD_ERROR_HANDLE, own_error);
    ::CloseHandle(file);
    ASSERT_TRUE(started) << error;
#else
    // Through a shell that becomes the driver, so that the pid sampled is the driver's own. A sanitizer build
    // keeps freed memory in a quarantine (256 MiB by default) that would count as growth, so the driver runs
    // without one; and with the C library's own heap settings, since the suites' (scripts/test) put the heap in
    // huge pages, whose steps of 2 MiB are as large as the growth allowed.
    std::string command =
        "unset GLIBC_TUNABLES; export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0\"; exec '" +
        BuildProgram("tavri-session-driver").string() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    ASSERT_TRUE(
        platform::StartProcess("/bin/sh", {"-c", command + " > '" + output.string() + "' 2>&1"}, {}, &driver, &error))
        << error;
#endif

    std::uint64_t at_login = 0;
    std::uint64_t after_first_round = 0;
    std::uint64_t highest = 0;
    // Sampled while the driver stays in the flooded world; what its exit does (a leak check, say) is not the
    // session's.
    for (std::uint64_t resident = platform::ResidentSizeKiB(driver.pid); resident != 0;
         resident = platform::ResidentSizeKiB(driver.pid)) {
        const std::string progress = TempFolder::Read(output);
        if (progress.find("[Driver] stayed") != std::string::npos) break;
        if (at_login == 0 && progress.find("map and world received") != std::string::npos) at_login = resident;
        if (after_first_round == 0 && CountOf(TempFolder::Read(folder / "server.log"), " packets in ") >= 4) {
            after_first_round = resident;
        }
        highest = std::max(highest, resident);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const int code = platform::WaitForProcess(driver);
    // The server reads the driver's last replies before it sees the driver leave.
    for (int i = 0; i < 1000 && CountOf(TempFolder::Read(folder / "server.log"), "close: client left") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EndProgram(server);
    platform::WaitForProcess(server);

    const std::string out = TempFolder::Read(output);
    ASSERT_EQ(code, 0) << out;
    ASSERT_NE(at_login, 0u) << out;
    ASSERT_NE(after_first_round, 0u);
    EXPECT_LT(highest - at_login, kAllowedGrowthKiB)
        << "resident KiB at login " << at_login << ", after the first round " << after_first_round << ", highest "
        << highest;
    EXPECT_LT(highest - after_first_round, kAllowedSecondRoundKiB)
        << "resident KiB after the first round " << after_first_round << ", highest " << highest;

    const std::string log = TempFolder::Read(folder / "server.log");
    for (const char* opcode : {"0x13", "0x0D", "0x07", "0x29"}) {
        EXPECT_EQ(CountOf(log, std::string("[map] flood ") + opcode + ": "), 4u) << opcode << "\n" << log;
    }
    // A slow machine falls behind the flood, and the driver leaves once it has read as far as the echo of its chat
    // line: the heartbeats sent after the echo are still on their way then, more of them the slower the machine.
    // Every heartbeat before the echo was read and must have been answered (the server logs how long each reply
    // took); that the answer comes in the pass that reads the heartbeat, whatever waits before it, the connection's
    // own tests show.
    const std::size_t echo = log.rfind("send 0x0D");
    ASSERT_NE(echo, std::string::npos) << log;
    const std::size_t read_heartbeats = CountOf(log.substr(0, echo), "send 0x68");
    const std::size_t replies = CountOf(log, "recv 0x75");
    EXPECT_GE(read_heartbeats, 40u);
    EXPECT_GE(replies, read_heartbeats);
    EXPECT_EQ(CountOf(log, " answered after "), replies);
    EXPECT_EQ(CountOf(log, "does not echo"), 0u);

    EXPECT_LE(HeldValue(out, "creatures"), kMaxCreatures) << out;
    EXPECT_LE(HeldValue(out, "health-bars"), kMaxHealthBars);
    EXPECT_LE(HeldValue(out, "speech-bubbles"), kMaxSpeechBubbles);
    EXPECT_LE(HeldValue(out, "damage-numbers"), kDamageNumberLimit);
    EXPECT_LE(HeldValue(out, "effects"), kMaxRunningEffects);
    EXPECT_GT(HeldValue(out, "effects"), 0u);  // the flooded effects loop for 600 s: they are still there
}

}  // namespace
