// The server-packet dispatcher under a busy map: a recorded mix of 100,000 packets (walks, spawns, speech, status,
// items, spells, other players' profiles and the own status) into a world of 600 entities, against a baseline that
// only reads every payload once. "packets/s" is the rate, "allocs/packet" what a packet costs beyond its content
// (speech and items keep their texts; the others should keep nothing new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/wired_session.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/world/world_view.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/state/ui_state.h"

namespace {

// Every random position is drawn from 0 to 199 with this value, and BusyWorld announces a map of
// the same side, so changing it here moves both together.
constexpr int kMapSide = 200;
// Lies outside both ranges below (characters run from 0x2000 to 0x212B, creatures from 0x40000000
// to 0x4000012B), so no recorded walk, spawn, speech or profile names the own character.
constexpr std::uint32_t kOwnId = 0x1001;
// Must stay a multiple of 50, the batch size BusyWorld spawns with; at 320 the last batch would
// enter creatures past the range.
constexpr std::uint32_t kCreatures = 300;
constexpr std::uint32_t kCharacters = 300;
constexpr std::uint32_t kFirstCreature = 0x40000000;
constexpr std::uint32_t kFirstCharacter = 0x2000;
constexpr std::size_t kPackets = 100000;

// Yields 0 to count - 1; count must not be 0. The plain remainder favours low values slightly,
// which does not matter for a traffic mix, and each call takes exactly one number from the
// generator.
std::uint32_t Pick(std::mt19937& random, std::uint32_t count) {
    return static_cast<std::uint32_t>(random() % count);
}

struct RecordedPacket {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
};

// Writes a 16-bit count and then 15 bytes an entry, so a batch of 50 takes 752 bytes. Ids run on
// from `first` without gaps: the caller must see that first + count - 1 stays inside the intended
// id range.
std::vector<std::uint8_t> SpawnPayload(std::uint32_t first, std::uint32_t count, std::mt19937& random) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        AppendBe16(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
        AppendBe16(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
        AppendBe32(payload, first + i);
        // Falls between 0x8000 and 0x80C7, so the sum fits the 16-bit field without wrapping.
        AppendBe16(payload, static_cast<std::uint16_t>(0x8000 + Pick(random, 200)));
        payload.insert(payload.end(), {1, static_cast<std::uint8_t>(Pick(random, 4)), 0, 0, 0});
    }
    return payload;
}

std::vector<std::uint8_t> CharacterPayload(std::uint32_t id, std::mt19937& random) {
    std::vector<std::uint8_t> payload;
    AppendBe16(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
    AppendBe16(payload, static_cast<std::uint16_t>(Pick(random, kMapSide)));
    payload.push_back(2);
    AppendBe32(payload, id);
    payload.insert(payload.end(), {0, 0, 0, 1, 2, 3, 4});
    AppendBe16(payload, 1);
    payload.insert(payload.end(), {5, 255, 0, 3});
    // The name comes from the id in decimal, 0x2000 giving "Pemain8192". All ids in use have four
    // digits, so these payloads are equally long and the cost does not depend on which character
    // was picked.
    AppendShortString(payload, "Pemain" + std::to_string(id));
    return payload;
}

// Another player's profile with an identity block, two legends and a three-line equipment text.
std::vector<std::uint8_t> ProfilePayload(std::uint32_t id) {
    std::vector<std::uint8_t> payload;
    for (const char* text : {"Ksatria", "Bintang Timur", "Level 42", "Pendekar"}) AppendShortString(payload, text);
    // The same name that CharacterPayload gives this id, so a profile agrees with the character
    // already in the world.
    AppendShortString(payload, "Pemain" + std::to_string(id));
    payload.insert(payload.end(), {0, 0, 0, 1, 2, 3, 4});
    AppendBe16(payload, 1);
    payload.insert(payload.end(), {0, 255, 0});
    for (int i = 0; i < 5; ++i) {
        AppendBe16(payload, static_cast<std::uint16_t>(100 + i));
        payload.push_back(0);
    }
    // One string with line breaks inside it, not three strings.
    AppendShortString(payload, "Pedang Naga Emas\nPerisai Kayu\nJubah Pengembara");
    AppendBe32(payload, id);
    payload.insert(payload.end(), {1, 1, 0});
    AppendShortString(payload, "Salam dari pasar");
    // The leading 2 is the number of legends that follow, each as two bytes and a text. Adding a
    // legend means raising it too, as with the 3 in OwnStatusPayload.
    payload.insert(payload.end(), {2, 0x12, 3});
    AppendShortString(payload, "Juara turnamen panahan musim kemarau");
    payload.insert(payload.end(), {0x4F, 5});
    AppendShortString(payload, "Penjelajah gua");
    payload.insert(payload.end(), {1, 0});
    return payload;
}

// The own status with a 16-line group list and three legends.
std::vector<std::uint8_t> OwnStatusPayload() {
    // The heading and the 15 members added below, each starting with its own line break, make the
    // 16 lines; the number in the heading has to follow the loop's bound.
    std::string group = "Anggota grup (15):";
    for (int i = 0; i < 15; ++i) group += "\n  Anggota" + std::to_string(i) + " (30)";
    std::vector<std::uint8_t> payload = {0xFE, 3, 7};
    for (const std::string& text :
         {std::string("Bintang Timur"), std::string("Level 42"), std::string("Ksatria"), group}) {
        AppendShortString(payload, text);
    }
    payload.push_back(1);
    AppendBe32(payload, 31337);
    AppendShortString(payload, "Pendekar");
    // Fifteen zero bytes, by the count-and-value form of insert.
    payload.insert(payload.end(), 15, 0);
    AppendShortString(payload, "");
    payload.insert(payload.end(), {1, 3});
    for (const char* legend :
         {"Juara turnamen panahan", "Penjelajah seluruh gua di bawah pasar", "Anggota kehormatan"}) {
        payload.insert(payload.end(), {0x12, 3});
        AppendShortString(payload, legend);
    }
    return payload;
}

// The world as a busy map holds it: the map, the own character, 300 creatures and 300 characters, all entered
// through the dispatcher.
struct BusyWorld : WiredSession {
    // Order matters: the map first, then the packet with the own id, then the character carrying
    // that id, and after these the crowd. The fixed seed gives every BusyWorld of a build the same
    // starting positions, so runs begin from equal worlds.
    BusyWorld() {
        std::mt19937 random(11);
        std::vector<std::uint8_t> map_info;
        AppendBe16(map_info, 1);
        AppendBe16(map_info, kMapSide);
        AppendBe16(map_info, kMapSide);
        AppendBe16(map_info, 0);
        AppendShortString(map_info, "Pasar");
        std::vector<std::uint8_t> own;
        AppendBe32(own, kOwnId);
        Apply(0x15, map_info);
        Apply(0x05, own);
        Apply(0x33, CharacterPayload(kOwnId, random));
        // Six packets of 50 creatures each, with first at 0, 50 and so on up to 250.
        for (std::uint32_t first = 0; first < kCreatures; first += 50) {
            Apply(0x07, SpawnPayload(kFirstCreature + first, 50, random));
        }
        for (std::uint32_t i = 0; i < kCharacters; ++i) Apply(0x33, CharacterPayload(kFirstCharacter + i, random));
    }
};

// 55 % walks of creatures and characters, 12 % small spawns that update creatures, 13 % speech, 8 % status, 4 %
// items, 3 % spells, 3 % profiles of other players and 2 % own status.
const std::vector<RecordedPacket>& RecordedMix() {
    // Built once, at the first call, and shared by all benchmarks of the process, so they replay
    // identical packets. Callers fetch it before their timed loop, which keeps the recording out
    // of the measurements.
    static const std::vector<RecordedPacket> packets = [] {
        // All branches draw from this one generator, so adding or dropping a single Pick shifts
        // every packet recorded after it and makes new figures incomparable with old ones.
        std::mt19937 random(5);
        std::vector<RecordedPacket> recorded;
        recorded.reserve(kPackets);
        for (std::size_t i = 0; i < kPackets; ++i) {
            // The bounds below are cumulative: a roll of 66 is still a spawn (55 to 66, thus 12
            // %), while 67 is already speech.
            const std::uint32_t roll = Pick(random, 100);
            RecordedPacket packet;
            if (roll < 55) {
                const bool creature = Pick(random, 2) == 0;
                const std::uint32_t id =
                    creature ? kFirstCreature + Pick(random, kCreatures) : kFirstCharacter + Pick(random, kCharacters);
                packet.opcode = 0x0C;
                AppendBe32(packet.payload, id);
                // Gives 1 to 198, which keeps walks off the outermost rows and columns of the map.
                AppendBe16(packet.payload, static_cast<std::uint16_t>(1 + Pick(random, kMapSide - 2)));
                AppendBe16(packet.payload, static_cast<std::uint16_t>(1 + Pick(random, kMapSide - 2)));
                packet.payload.push_back(static_cast<std::uint8_t>(Pick(random, 4)));
            } else if (roll < 67) {
                packet.opcode = 0x07;
                // The first id is at most 296 past kFirstCreature and the count at most 3, so the
                // last id reaches 298 of 299. Spawns therefore update known creatures and do not
                // make the world grow.
                packet.payload =
                    SpawnPayload(kFirstCreature + Pick(random, kCreatures - 3), 1 + Pick(random, 3), random);
            } else if (roll < 80) {
                packet.opcode = 0x0D;
                packet.payload.push_back(static_cast<std::uint8_t>(Pick(random, 2)));
                AppendBe32(packet.payload, kFirstCharacter + Pick(random, kCharacters));
                AppendShortString(packet.payload, "halo semua, ada yang mau ke pasar?");
            } else if (roll < 88) {
                packet.opcode = 0x08;
                packet.payload.push_back(0x20);
                AppendBe32(packet.payload, Pick(random, 1000));
                AppendBe32(packet.payload, Pick(random, 1000));
                packet.payload.insert(packet.payload.end(), 11, 0);
            } else if (roll < 92) {
                packet.opcode = 0x0F;
                packet.payload.push_back(static_cast<std::uint8_t>(1 + Pick(random, 52)));
                AppendBe16(packet.payload, static_cast<std::uint16_t>(Pick(random, 0xD000)));
                packet.payload.push_back(0);
                AppendShortString(packet.payload, "Ramuan Merah");
                AppendShortString(packet.payload, "Memulihkan 500 vita.");
                AppendBe32(packet.payload, 1 + Pick(random, 20));
                packet.payload.push_back(0);
                AppendBe32(packet.payload, 0);
            } else if (roll < 95) {
                packet.opcode = 0x17;
                packet.payload = {static_cast<std::uint8_t>(1 + Pick(random, 52)),
                                  static_cast<std::uint8_t>(Pick(random, 3))};
                AppendShortString(packet.payload, "Bola Api");
                AppendShortString(packet.payload, "Target?");
            } else if (roll < 98) {
                packet.opcode = 0x34;
                packet.payload = ProfilePayload(kFirstCharacter + Pick(random, kCharacters));
            } else {
                packet.opcode = 0x39;
                packet.payload = OwnStatusPayload();
            }
            // Moved so that the payload's buffer is handed over instead of copied; `packet` is
            // made anew in the next round.
            recorded.push_back(std::move(packet));
        }
        return recorded;
    }();
    return packets;
}

// Fits benchmarks that replay the whole mix in each iteration, since it multiplies by kPackets.
// Call it after the timed loop, when the iteration count is final.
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
        // Keeps the sum in use, as the compiler could otherwise drop the reading loops altogether.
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
            // A rejected packet is counted and the pass goes on, so `failed` above 0 means the
            // rate includes packets that were not applied.
            failed += ApplyServerPacket(busy.session, packet.opcode, packet.payload, error) ? 0 : 1;
        }
        busy.world.clock_ms += 1000;  // let the walks of one pass end before the next
    }
    ReportPackets(state, AllocationCount() - start);
    state.counters["failed"] = static_cast<double>(failed);
    // The mix names just ids that BusyWorld entered, so this figure should not rise with the
    // number of iterations.
    state.counters["entities"] = static_cast<double>(busy.world.creatures.size() + busy.world.characters.size());
}
BENCHMARK(BM_DispatchRecordedMix)->Unit(benchmark::kMillisecond);

// One kind of packet of the mix at a time: walks are the most frequent and should allocate nothing; spawns, status
// blocks, spells, profiles and own status neither once their texts have a home; speech keeps its text in the chat
// log and in the bubble, an item its notice line.
void BM_DispatchOneKind(benchmark::State& state) {
    const auto opcode = static_cast<std::uint8_t>(state.range(0));
    std::vector<RecordedPacket> chosen;
    // Copies the matching packets in recorded order before counting starts. The shares differ
    // widely, about 55,000 walks against 2,000 own statuses, so compare kinds by the per-packet
    // counters and not by time per iteration.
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
    // Counts the chosen packets instead of kPackets, which is why ReportPackets is not used. An
    // opcode absent from the mix would make this 0 and the division below meaningless.
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(chosen.size());
    state.counters["packets/s"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = benchmark::Counter(static_cast<double>(AllocationCount() - start) / count);
}
// Each argument has to be an opcode that RecordedMix records; a new kind needs a branch there
// first.
BENCHMARK(BM_DispatchOneKind)
    ->Arg(0x0C)
    ->Arg(0x07)
    ->Arg(0x0D)
    ->Arg(0x08)
    ->Arg(0x0F)
    ->Arg(0x17)
    ->Arg(0x34)
    ->Arg(0x39)
    ->Unit(benchmark::kMillisecond);

}  // namespace
