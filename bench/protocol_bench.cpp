// Frame codec and receive pass: scrambling and parsing large payloads against a plain copy of the same bytes,
// and one receive pass over 10,000 small frames. The "allocs/frame" counter shows that a packet costs no
// allocation beyond its payload.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/support/allocation_count.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"
#include "platform/net.h"

namespace {

constexpr std::size_t kLargePayload = 65533;
constexpr int kSmallFrames = 10000;

std::vector<std::uint8_t> Payload(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

void BM_Baseline_CopyLargePayload(benchmark::State& state) {
    const std::vector<std::uint8_t> source = Payload(kLargePayload);
    std::vector<std::uint8_t> target(kLargePayload);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargePayload));
}
BENCHMARK(BM_Baseline_CopyLargePayload);

void BM_ScrambleLargePayload(benchmark::State& state) {
    std::vector<std::uint8_t> payload = Payload(kLargePayload);
    for (auto _ : state) {
        ScrambleBytes(payload.data(), payload.size(), 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargePayload));
}
BENCHMARK(BM_ScrambleLargePayload);

void BM_ParseLargeFrame(benchmark::State& state) {
    const PacketFrame frame = BuildPacketFrame(0x06, Payload(kLargePayload), 5);
    Packet packet;
    std::string error;
    ParsePacketFrame(frame, packet, error);  // the payload's buffer is reused from here on
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParsePacketFrame(frame, packet, error));
    }
    state.counters["allocs/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargePayload));
}
BENCHMARK(BM_ParseLargeFrame);

std::vector<std::uint8_t> SmallFrames() {
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < kSmallFrames; ++i) {
        // Walks of 50 entities, as a busy map view sends them.
        const std::uint8_t payload[9] = {0, 0, 0, static_cast<std::uint8_t>(i % 50), 0, 5, 0, 6, 1};
        const PacketFrame frame = BuildPacketFrame(0x0C, payload, static_cast<std::uint8_t>(i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

void BM_Baseline_CopySmallFrameStream(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = SmallFrames();
    std::vector<std::uint8_t> target;
    for (auto _ : state) {
        target.assign(stream.begin(), stream.end());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSmallFrames);
}
BENCHMARK(BM_Baseline_CopySmallFrameStream);

// A connection on the map server whose server end is the other side of a socketpair.
struct MapConnection {
    ServerConnection connection;
    platform::SocketHandle server = platform::kInvalidSocket;
    std::uint64_t frames = 0;
    MapConnection() {
        platform::SocketHandle client = platform::kInvalidSocket;
        platform::MakeSocketPair(client, server);
        AttachSocket(connection, client);
        connection.state = ConnectionState::MapServer;
        connection.capabilities_sent = true;
        SetPacketCallback(connection, [this](std::uint8_t, const std::vector<std::uint8_t>&) { ++frames; });
    }
    ~MapConnection() { platform::CloseSocket(server); }
};

// The frames are already buffered: cutting, unscrambling and handing each to the callback.
void BM_CutSmallFrames(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = SmallFrames();
    MapConnection map;
    ServerConnection& connection = map.connection;
    connection.receive_buffer.reserve(stream.size());
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        connection.receive_buffer.assign(stream.begin(), stream.end());
        const std::uint64_t before = AllocationCount();
        ExtractFrames(connection);
        allocations += AllocationCount() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kSmallFrames);
    state.SetItemsProcessed(state.iterations() * kSmallFrames);
}
BENCHMARK(BM_CutSmallFrames);

// The whole receive pass: the frames arrive through a socket and one pass takes them all.
void BM_ReceivePassSmallFrames(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = SmallFrames();
    MapConnection map;
    ServerConnection& connection = map.connection;
    const platform::SocketHandle server = map.server;
    for (auto _ : state) {
        state.PauseTiming();
        std::size_t at = 0;
        std::size_t sent = 0;
        int error = 0;
        while (at < stream.size()) {
            platform::SendSome(server, stream.data() + at, stream.size() - at, sent, error);
            at += sent;
            if (at < stream.size()) PumpNetwork(connection);  // the pipe is full: make room
        }
        state.ResumeTiming();
        PumpNetwork(connection);
    }
    if (map.frames != static_cast<std::uint64_t>(state.iterations()) * kSmallFrames) state.SkipWithError("frames lost");
    state.SetItemsProcessed(state.iterations() * kSmallFrames);
}
BENCHMARK(BM_ReceivePassSmallFrames);

}  // namespace
