// The client against a map server that sends one new 500 x 500 map after another, each complete and filled with
// cells that take seconds to compress, far faster than the map cache can save them: the client's resident size
// stays flat while the maps arrive, and once told to end it saves no more than the map whose save runs and the one
// that waits, instead of every map the server sent.
#include <gtest/gtest.h>

#include <string>

#include "client/data/maps/map_cache_writer.h"
#include "tests/client/startup/staged_install.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_server_program.h"

namespace {

#ifndef _WIN32
// The freed grids of the maps left behind are given back or used again; what a queue of saves holds is not. The
// sanitizer's allocator adds its own red zones and bookkeeping.
#if defined(TAVRI_ADDRESS_SANITIZER)
constexpr std::uint64_t kAllowedGrowthKiB = 32 * 1024;
#else
constexpr std::uint64_t kAllowedGrowthKiB = 16 * 1024;
#endif
constexpr int kFloodMaps = 30;

// The server's own map first, whose regions it never sends, then the flood.
const std::string kMapFloodScript =
    "[map]\nmap_id = 7\nwidth = 500\nheight = 500\ntitle = Banjir\nregions = ignore\n"
    "after_login = map_info\nafter_login = own_character 250 250\n"
    "after_login = flood 0x15 " +
    std::to_string(kFloodMaps) + "\n";

std::uint64_t ValueAfter(const std::string& output, const std::string& name) {
    const std::size_t at = output.find(name + "=");
    return at == std::string::npos ? 0 : std::stoull(output.substr(at + name.size() + 1));
}

TEST(MapFlood, MapsFasterThanTheirSavesLeaveTheSizeFlatAndTheEndWaitsOnlyForTwoSaves) {
    TempFolder scripts;
    TempFolder log;
    TestServerProgram server(log, scripts.Write("map-flood.script", kMapFloodScript));
    StagedInstall install;
    const std::string maps = (install.Root() / "maps").string();
    const std::string all_maps = std::to_string(1 + kFloodMaps);
    // The sizes are read from the first of the server's new maps on, while the client stays on the game screen;
    // once the last map's cells had time to arrive, the cache files are counted and the client is ended. The
    // sanitizer's quarantine would hold every freed grid and count as growth, so the client runs without one.
    const ProgramRun run = install.RunScript(
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0\"\n"
        "\"$CLIENT\" --server 127.0.0.1 --port " +
        std::to_string(server.login_port) +
        " --username ana --password rahasia1 --asset-demo >out 2>&1 &\n"
        "client=$!\n"
        "maps() { grep -c '^\\[Map\\] ' out; }\n"
        "rss() { awk '/^VmRSS/{print $2}' /proc/$client/status; }\n"
        "files() { ls '" +
        maps +
        "' | grep -c '^TCM[0-9]*\\.tcm$'; }\n"
        "for i in $(seq 1 1200); do [ \"$(maps)\" -ge 2 ] && break; sleep 0.05; done\n"
        "first=$(rss); highest=$first\n"
        "for i in $(seq 1 3600); do\n"
        "  now=$(rss); [ \"$now\" -gt \"$highest\" ] && highest=$now\n"
        "  [ \"$(maps)\" -ge " +
        all_maps +
        " ] && break; sleep 0.05\n"
        "done\n"
        "sleep 1\n"
        "echo maps=$(maps) first-rss=$first highest-rss=$highest\n"
        "before=$(files)\n"
        "kill -TERM $client\n"
        "for i in $(seq 1 900); do kill -0 $client 2>/dev/null || break; sleep 0.1; done\n"
        "kill -0 $client 2>/dev/null && { echo STILL-RUNNING; kill -KILL $client; }\n"
        "wait $client\n"
        "echo exit=$? saved-after-the-end=$(( $(files) - before ))\n"
        "cat out\n");

    EXPECT_EQ(ValueAfter(run.output, "maps"), static_cast<std::uint64_t>(1 + kFloodMaps)) << run.output;
    EXPECT_FALSE(Contains(run.output, "STILL-RUNNING")) << run.output;
    EXPECT_TRUE(Contains(run.output, "exit=0 ")) << run.output;
    const std::uint64_t first = ValueAfter(run.output, "first-rss");
    const std::uint64_t highest = ValueAfter(run.output, "highest-rss");
    ASSERT_NE(first, 0u) << run.output;
    EXPECT_LT(highest - first, kAllowedGrowthKiB)
        << "resident KiB at the first new map " << first << ", highest " << highest;
    // The running save and the waiting one, and a save that ended between the count and the signal.
    EXPECT_LE(ValueAfter(run.output, "saved-after-the-end"), kMapCacheSavesWaiting + 2) << run.output;
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}
#endif

}  // namespace
