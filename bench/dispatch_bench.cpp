// The server-packet dispatcher under a busy map: a recorded mix of 100,000 packets (walks, spawns, speech, status)
// into a world of 600 entities, against a baseline that only reads every payload once. "packets/s" is the rate,
// "allocs/packet" what a packet costs beyond its content (speech keeps its text; the others should keep nothing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/wired_session.h"
#include "client/data/effect_player.h"
#include "client/data/world_view.h"
#include "client/session/local_walking.h"
#include "client/session/payload_io.h"
#include "client/session/protocol_session.h"
#include "client/session/server_packet_dispatcher.h"
#include "client/session/world_map.h"
#include "client/ui/ui_state.h"

namespace {

constexpr int kMapSide = 200;
constexpr std::uint32_t kOwnId = 0x1001;
constexpr std::uint32_t kCreatures = 300;
constexpr std::uint32_t kCharacters = 300;
constexpr std::uint32_t kFirstCreature = 0x40000000;
constexpr std::uint32_t kFirstCharacter = 0x2000;
constexpr std::size_t kPackets = 100000;

std::uint32_t Pick(std::mt19937& random, std::uint32_t count) {
    return static_cast<std::uint32_t>(random() % count);
}

struct RecordedPacket {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> SpawnPayload(std::uint32_t first, std::uint32_t count, std::mt19937& random) {
    std::vector<std::uint8_t> payload;
    AppendU16BE(payload, static_cast<std::uint16_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        AppendU16BE(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
        AppendU16BE(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
        AppendU32BE(payload, first + i);
        AppendU16BE(payload, static_cast<std::uint16_t>(0x8000 + Pick(random, 200)));
        payload.insert(payload.end(), {1, static_cast<std::uint8_t>(Pick(random, 4)), 0, 0, 0});
    }
    return payload;
}

std::vector<std::uint8_t> CharacterPayload(std::uint32_t id, std::mt19937& random) {
    std::vector<std::uint8_t> payload;
    AppendU16BE(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
    AppendU16BE(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
    payload.push_back(2);
    AppendU32BE(payload, id);
    payload.insert(payload.end(), {0, 0, 0, 1, 2, 3, 4});
    AppendU16BE(payload, 1);
    payload.insert(payload.end(), {5, 255, 0, 3});
    AppendShortString(payload, "Pemain" + std::to_string(id));
    return payload;
}

// The world as a busy map holds it: the map, the own character, 300 creatures and 300 characters, all entered
// through the dispatcher.
struct BusyWorld : WiredSession {
    BusyWorld() {
        std::mt19937 random(11);
        std::vector<std::uint8_t> map_info;
        AppendU16BE(map_info, 1);
        AppendU16BE(map_info, kMapSide);
        AppendU16BE(map_info, kMapSide);
        AppendU16BE(map_info, 0);
        AppendShortString(map_info, "Pasar");
        std::vector<std::uint8_t> own;
        AppendU32BE(own, kOwnId);
        Apply(0x15, map_info);
        Apply(0x05, own);
        Apply(0x33, CharacterPayload(kOwnId, random));
        for (std::uint32_t first = 0; first < kCreatures; first += 50) {
            Apply(0x07, SpawnPayload(kFirstCreature + first, 50, random));
        }
        for (std::uint32_t i = 0; i < kCharacters; ++i) Apply(0x33, CharacterPayload(kFirstCharacter + i, random));
    }
};

// 60 % walks of creatures and characters, 15 % small spawns that update creatures, 15 % speech, 10 % status.
const std::vector<RecordedPacket>& RecordedMix() {
    static const std::vector<RecordedPacket> packets = [] {
        std::mt19937 random(5);
        std::vector<RecordedPacket> recorded;
        recorded.reserve(kPackets);
        for (std::size_t i = 0; i < kPackets; ++i) {
            const std::uint32_t roll = Pick(random, 100);
            RecordedPacket packet;
            if (roll < 60) {
                const bool creature = Pick(random, 2) == 0;
                const std::uint32_t id =
                    creature ? kFirstCreature + Pick(random, kCreatures) : kFirstCharacter + Pick(random, kCharacters);
                packet.opcode = 0x0C;
                AppendU32BE(packet.payload, id);
                AppendU16BE(packet.payload, static_cast<std::uint16_t>(1 + Pick(random, kMapSide - 2)));
                AppendU16BE(packet.payload, static_cast<std::uint16_t>(1 + Pick(random, kMapSide - 2)));
                packet.payload.push_back(static_cast<std::uint8_t>(Pick(random, 4)));
            } else if (roll < 75) {
                packet.opcode = 0x07;
                packet.payload =
                    SpawnPayload(kFirstCreature + Pick(random, kCreatures - 3), 1 + Pick(random, 3), random);
            } else if (roll < 90) {
                packet.opcode = 0x0D;
                packet.payload.push_back(static_cast<std::uint8_t>(Pick(random, 2)));
                AppendU32BE(packet.payload, kFirstCharacter + Pick(random, kCharacters));
                AppendShortString(packet.payload, "halo semua, ada yang mau ke pasar?");
            } else {
                packet.opcode = 0x08;
                packet.payload.push_back(0x20);
                AppendU32BE(packet.payload, Pick(random, 1000));
                AppendU32BE(packet.payload, Pick(random, 1000));
                packet.payload.insert(packet.payload.end(), 11, 0);
            }
            recorded.push_back(std::move(packet));
        }
        return recorded;
    }();
    return packets;
}

void ReportPackets(benchmark::State& state, std::uint64_t allocations) {
    const double packets = static_cast<double>(state.iterations()) * kPackets;
    state.counters["packets/s"] = benchmark::Counter(packets, benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = benchmark::Counter(static_cast<double>(allocations) / packets);
}

// What touching every recorded payload once costs.
void BM_Baseline_ReadRecordedPayloads(benchmark::State& state) {
    const std::vector<RecordedPacket>& packets = RecordedMix();
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const RecordedPacket& packet : packets) {
            for (std::uint8_t byte : packet.payload) sum += byte;
        }
        benchmark::DoNotOptimize(sum);
    }
    ReportPackets(state, AllocationCount() - start);
}
BENCHMARK(BM_Baseline_ReadRecordedPayloads)->Unit(benchmark::kMillisecond);

void BM_DispatchRecordedMix(benchmark::State& state) {
    const std::vector<RecordedPacket>& packets = RecordedMix();
    BusyWorld busy;
    std::string error;
    std::uint64_t failed = 0;
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        for (const RecordedPacket& packet : packets) {
            failed += ApplyServerPacket(busy.session, packet.opcode, packet.payload, error) ? 0 : 1;
        }
        busy.world.clock_ms += 1000;  // let the walks of one pass end before the next
    }
    ReportPackets(state, AllocationCount() - start);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["entities"] = static_cast<double>(busy.world.creatures.size() + busy.world.characters.size());
}
BENCHMARK(BM_DispatchRecordedMix)->Unit(benchmark::kMillisecond);

// One kind of packet of the mix at a time: walks are the most frequent and should allocate nothing; spawns and
// status blocks neither; speech keeps its text in the chat log and in the bubble.
void BM_DispatchOneKind(benchmark::State& state) {
    const auto opcode = static_cast<std::uint8_t>(state.range(0));
    std::vector<RecordedPacket> chosen;
    for (const RecordedPacket& packet : RecordedMix()) {
        if (packet.opcode == opcode) chosen.push_back(packet);
    }
    BusyWorld busy;
    std::string error;
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        for (const RecordedPacket& packet : chosen)
            ApplyServerPacket(busy.session, packet.opcode, packet.payload, error);
        busy.world.clock_ms += 1000;
    }
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(chosen.size());
    state.counters["packets/s"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = benchmark::Counter(static_cast<double>(AllocationCount() - start) / count);
}
BENCHMARK(BM_DispatchOneKind)->Arg(0x0C)->Arg(0x07)->Arg(0x0D)->Arg(0x08)->Unit(benchmark::kMillisecond);

}  // namespace
