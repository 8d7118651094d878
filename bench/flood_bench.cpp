// A hostile map server's floods through the dispatcher of a session wired as the client wires it: a million
// packets of one kind, each naming an id (or, for effects, a cell) never seen before, against the same kind
// naming one id a million times. Reported per run: the mean time per packet, its 99th and 99.9th percentiles and
// the slowest packet, the resident size before and after, and how many records the session holds at the end. A
// frame passes every 1000 packets, so that the world clock moves and effects age as they would between frames.
//
// BM_MapFlood sends new 500 x 500 maps of noise, each completed by its 810 region packets, to a session whose map
// cache is written by the client's writer: the resident size after the flood, the saves that were made, and how
// long the end of the run then waits for the writer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/quiet_stream.h"
#include "bench/support/wired_session.h"
#include "client/data/maps/map_cache_writer.h"
#include "client/data/sprites/running_effects.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/map_change.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/test-server/server_packets.h"

namespace {

constexpr std::uint32_t kPackets = 1000000;
constexpr std::uint32_t kPacketsPerFrame = 1000;
constexpr std::uint32_t kOwnId = 0x1001;
constexpr std::uint32_t kHeldCreature = 0xC0000011;

struct FloodSession : WiredSession {
    TestMapInfo map;

    FloodSession() {
        map.width = 40;
        map.height = 40;
        // Record 0 loops, so a flooded effect runs its 600 s.
        EffectAnimation looping;
        looping.number = 0;
        looping.overlay_frames = {{0, 100, 1.0f, 0}, {1, 100, 1.0f, 0}, {2, 100, 1.0f, 0}};
        looping.overlay_loop_start = 0;
        looping.overlay_loop_end = 2;
        effects.table.animations = {looping};
        IndexEffectDefinitions(effects);

        Apply(0x15, BuildMapInfoPayload(map));
        std::vector<std::uint8_t> own;
        AppendBe32(own, kOwnId);
        Apply(0x05, own);
        Apply(0x33, BuildCharacterPayload(20, 20, kOwnId, "Pemain"));
        Apply(0x07, BuildSpawnPayload(TestCreatures(map)));
    }
};

// Arguments: the opcode, and 1 for fresh ids or 0 for the first packet's id every time.
void BM_Flood(benchmark::State& state) {
    const auto opcode = static_cast<std::uint8_t>(state.range(0));
    const bool fresh = state.range(1) != 0;
    FloodSession flood;
    // The world holds a creature with a bar and a bubble that the flood must leave alone.
    std::vector<std::uint8_t> bar;
    AppendBe32(bar, kHeldCreature);
    bar.insert(bar.end(), {0, 40});
    flood.Apply(0x13, bar);
    std::vector<std::uint8_t> speech = {0};
    AppendBe32(speech, kHeldCreature);
    AppendShortString(speech, "jangan pergi");
    flood.Apply(0x0D, speech);

    // Filled before the resident size is first read, so that it counts in both readings alike.
    std::vector<float> times(kPackets, 0.0f);
    for (auto _ : state) {
        const std::uint64_t before = platform::ResidentSizeKiB();
        double total_ns = 0.0;
        std::string error;
        for (std::uint32_t n = 0; n < kPackets; ++n) {
            const ServerPacket packet = BuildFloodPacket(flood.map, opcode, fresh ? n : 0);
            const auto start = std::chrono::steady_clock::now();
            ApplyServerPacket(flood.session, packet.opcode, packet.payload, error);
            const double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            total_ns += ns;
            times[n] = static_cast<float>(ns);
            if (n % kPacketsPerFrame == kPacketsPerFrame - 1) {
                flood.world.clock_ms += 16;
                AdvanceEffects(flood.effects, 16);
            }
        }
        const std::uint64_t after = platform::ResidentSizeKiB();
        state.SetIterationTime(total_ns / 1e9);
        // The slowest packets also carry the machine's own interruptions; the 99.9th percentile does not.
        const auto percentile = [&times](std::size_t per_mille) {
            const auto at = times.begin() + static_cast<std::ptrdiff_t>(kPackets / 1000 * per_mille);
            std::nth_element(times.begin(), at, times.end());
            return *at / 1000.0;
        };
        state.counters["ns/packet"] = total_ns / kPackets;
        state.counters["p99_us"] = percentile(990);
        state.counters["p99.9_us"] = percentile(999);
        state.counters["worst_us"] = *std::max_element(times.begin(), times.end()) / 1000.0;
        state.counters["rss_before_KiB"] = static_cast<double>(before);
        state.counters["rss_after_KiB"] = static_cast<double>(after);
    }
    const std::size_t held = flood.world.creatures.size() + flood.world.characters.size() +
                             flood.world.health_bars.size() + flood.ui.speech_bubbles.size() +
                             flood.ui.damage_numbers.size() + flood.effects.running.size();
    state.counters["records"] = static_cast<double>(held);
    // A flood of creatures or characters takes the oldest entities with it once their list is full; any other
    // flood leaves the creature its bar and its bubble.
    const bool entity_flood = opcode == 0x07 || opcode == 0x33;
    if (!entity_flood &&
        (flood.world.health_bars.count(kHeldCreature) == 0 || FindSpeechBubble(flood.ui, kHeldCreature) == nullptr)) {
        state.SkipWithError("the held creature lost its bar or its bubble");
    }
}
BENCHMARK(BM_Flood)
    ->ArgNames({"opcode", "fresh"})
    ->ArgsProduct({{0x13, 0x0D, 0x07, 0x29, 0x33}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Argument: how many maps the server sends.
void BM_MapFlood(benchmark::State& state) {
    const auto maps = static_cast<std::uint32_t>(state.range(0));
    const std::filesystem::path folder = platform::MakePrivateTempFolder("tavri-bench-");
    for (auto _ : state) {
        std::atomic<int> saves{0};
        WiredSession flood;
        MapCacheWriter writer;
        writer.before_save = [&saves] { ++saves; };
        flood.world.map_cache_writer = &writer;
        MapChangeContext context{&flood.world, &flood.ui, folder / "maps"};
        SetMapLoaderCallback(flood.session, MakeMapLoader(context));
        TestMapInfo map;
        map.width = 500;
        map.height = 500;
        map.title = "Banjir";

        const std::uint64_t before = platform::ResidentSizeKiB();
        double total_ns = 0.0;
        std::uint64_t packets = 0;
        std::string error;
        QuietStream quiet(STDOUT_FILENO);  // each map's "[Map]" line
        for (std::uint32_t n = 0; n < maps; ++n) {
            for (const ServerPacket& packet : BuildMapFloodPackets(map, n)) {
                const auto start = std::chrono::steady_clock::now();
                ApplyServerPacket(flood.session, packet.opcode, packet.payload, error);
                total_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
                ++packets;
            }
        }
        const std::uint64_t after = platform::ResidentSizeKiB();
        const auto stop_start = std::chrono::steady_clock::now();
        StopBackgroundWriter(writer);
        const double stop_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stop_start).count();
        state.SetIterationTime(total_ns / 1e9);
        state.counters["ns/packet"] = total_ns / static_cast<double>(packets);
        state.counters["rss_before_KiB"] = static_cast<double>(before);
        state.counters["rss_after_KiB"] = static_cast<double>(after);
        state.counters["saves"] = saves.load();
        state.counters["stop_ms"] = stop_ms;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_MapFlood)->ArgName("maps")->Arg(40)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
