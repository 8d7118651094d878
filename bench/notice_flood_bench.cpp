// Frames of the game screen while a hostile map server floods notices (message packet 0x0A, type 3) of 255 bytes
// without a space, in narrow ASCII or in three-byte characters, each text new, so that every notice wraps into
// several lines and no measured width repeats. A frame here is what the frame loop does for it: the receive pass over
// a socketpair whose other end the benchmark plays, the frame drawn (the notice log with its newest lines among it)
// and presented, on the software renderer with the sample install at 968x660, and the Tahoma text engine.
//
// Three loads: none (the same frames, quiet), the flood at 250 KB/s (what reaches a frame at 60 frames a second),
// and a server that keeps the pipe full, so that every receive pass finds more than it may take. Chat floods of the
// same bytes (type 1 goes to the chat log without wrapping), and of broad letters, stand beside them. Heartbeats
// (0x68), which every pass answers whatever waits, come among a full pipe of notices (one behind every hundred) and
// alone as a full pipe of nothing else. The baseline is one blended full-target copy in the same run. Counters, in ms
// per frame: `frame_ms` (receive pass, drawing and presentation), `receive_ms` (the receive pass alone) and
// `worst_ms` (the slowest frame); `notices/frame` counts the packets handled per frame, `replies/frame` the
// heartbeats answered; `rss_before_KiB` and `rss_after_KiB` the resident size around the timed frames.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/sample_world.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/session_wiring.h"
#include "client/shell/frame/frame_presentation.h"
#include "client/shell/frame/frame_timing.h"
#include "platform/net.h"
#include "platform/process.h"
#include "tests/support/sample_client_run.h"

namespace {

constexpr std::size_t kTextBytes = 255;
constexpr std::size_t kFloodBytesPerSecond = 250 * 1000;
constexpr std::size_t kFramesPerSecond = 60;
constexpr std::uint16_t kNoticeType = 3;
constexpr std::uint16_t kShoutType = 1;
constexpr int kPipeBytes = 4 << 20;

// The characters of a flood: narrow ASCII ones, broad ASCII ones (the widest lines a chat line can make), or
// three-byte ones of the Thai block (narrow letters and marks that take no room) and of the punctuation block, whose
// glyphs lie beyond the small code points.
enum class Script { Ascii, Broad, Wide };

// How often a heartbeat comes among the flood's packets: never, after every hundredth, or only heartbeats.
enum class Heartbeats { None, Some, Only };

PacketFrame HeartbeatFrame(std::uint32_t number) {
    const std::uint8_t payload[4] = {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
                                     static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
    return BuildPacketFrame(0x68, payload, static_cast<std::uint8_t>(number));
}

// Message packet 0x0A of a type: 255 bytes of characters picked by the packet's number, so that no two packets (and
// no two lines) share a text.
PacketFrame MessageFrame(std::uint16_t type, std::uint32_t number, Script script) {
    static constexpr char kNarrow[] = "il.,:;!|'jtfI";
    static constexpr char kBroad[] = "WM@%mw";
    std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(type & 0xFF), static_cast<std::uint8_t>(type >> 8),
                                         static_cast<std::uint8_t>(kTextBytes)};
    std::uint32_t state = number * 2654435761u + 1;
    while (payload.size() < 3 + kTextBytes) {
        state = state * 1664525u + 1013904223u;
        if (script == Script::Ascii) {
            payload.push_back(static_cast<std::uint8_t>(kNarrow[(state >> 24) % (sizeof kNarrow - 1)]));
            continue;
        }
        if (script == Script::Broad) {
            payload.push_back(static_cast<std::uint8_t>(kBroad[(state >> 24) % (sizeof kBroad - 1)]));
            continue;
        }
        const std::uint32_t pick = state >> 24;
        const char32_t code_point = pick % 2 == 0 ? 0x0E01 + pick / 2 % 0x5A : 0x2000 + pick / 2 % 0x60;
        payload.push_back(static_cast<std::uint8_t>(0xE0 | (code_point >> 12)));
        payload.push_back(static_cast<std::uint8_t>(0x80 | ((code_point >> 6) & 0x3F)));
        payload.push_back(static_cast<std::uint8_t>(0x80 | (code_point & 0x3F)));
    }
    return BuildPacketFrame(0x0A, payload, static_cast<std::uint8_t>(number));
}

// The game screen of the sample install with a connection on the map server whose server end is the other side of
// a socketpair; the packets go through the dispatcher as in the client.
struct FloodedRun {
    SampleClientRun sample{968, 660, 0, false};
    platform::SocketHandle server = platform::kInvalidSocket;
    std::vector<std::uint8_t> pending;  // bytes of the flood the pipe has not taken yet
    std::size_t pending_at = 0;
    std::uint32_t next_number = 0;
    std::uint64_t packets = 0;
    std::uint64_t reply_bytes = 0;
    Heartbeats heartbeats = Heartbeats::None;
    bool ready = false;

    FloodedRun() {
        if (!sample.ready) {
            std::fprintf(stderr, "sample run: %s\n", sample.error.c_str());
            return;
        }
        ClientRun& run = sample.Run();
        run.input.login_active = false;
        run.connection = CreateServerConnection();
        platform::SocketHandle client = platform::kInvalidSocket;
        if (!platform::MakeSocketPair(client, server)) return;
        // As deep as a TCP connection's buffers grow, so that a full pipe holds more than one receive pass takes.
        for (const platform::SocketHandle end : {client, server}) {
            for (const int option : {SO_SNDBUF, SO_RCVBUF}) {
                ::setsockopt(static_cast<int>(end), SOL_SOCKET, option, &kPipeBytes, sizeof kPipeBytes);
            }
        }
        AttachSocket(*run.connection, client);
        run.connection->state = ConnectionState::MapServer;
        run.connection->capabilities_sent = true;
        const PacketCallback dispatch = MakePacketDispatch(*run.session, stderr);
        SetPacketCallback(*run.connection, [this, dispatch](std::uint8_t opcode, const std::vector<std::uint8_t>& p) {
            ++packets;
            dispatch(opcode, p);
        });
        ready = true;
    }
    ~FloodedRun() {
        sample.Run().connection.reset();
        platform::CloseSocket(server);
    }
    FloodedRun(const FloodedRun&) = delete;
    FloodedRun& operator=(const FloodedRun&) = delete;

    // Offers the pipe `bytes` more bytes of the flood (or, with 0, as much as it takes); what it refuses waits.
    void Send(std::uint16_t type, Script script, std::size_t bytes) {
        const std::size_t target = bytes == 0 ? std::size_t{1} << 30 : bytes;
        std::size_t offered = 0;
        while (offered < target) {
            if (pending_at == pending.size()) {
                // Small frames go out many to a write, as a server's stream would carry them, not a write each.
                pending.clear();
                pending_at = 0;
                while (pending.size() < 4096) {
                    const std::uint32_t number = next_number++;
                    const bool heartbeat =
                        heartbeats == Heartbeats::Only || (heartbeats == Heartbeats::Some && number % 100 == 99);
                    const PacketFrame frame = heartbeat ? HeartbeatFrame(number) : MessageFrame(type, number, script);
                    pending.insert(pending.end(), frame.begin(), frame.end());
                }
            }
            const std::size_t size = std::min(pending.size() - pending_at, target - offered);
            std::size_t sent = 0;
            int error = 0;
            platform::SendSome(server, pending.data() + pending_at, size, sent, error);
            pending_at += sent;
            offered += sent;
            if (sent < size) return;  // the pipe is full
        }
    }

    // Takes what the client answered, so that its replies never fill the pipe back.
    void Drain() {
        std::uint8_t sink[65536];
        std::size_t got = 0;
        int error = 0;
        while (platform::ReceiveSome(server, sink, sizeof sink, got, error) == platform::IoStatus::Done) {
            reply_bytes += got;
        }
    }

    // One frame; adds its times in ms.
    void Frame(double& receive, double& whole, double& worst) {
        Drain();
        ClientRun& run = sample.Run();
        const std::uint64_t start = ReadFrameCounter();
        PumpNetwork(*run.connection);
        const std::uint64_t received = ReadFrameCounter();
        FrameMarks marks;
        DrawFrame(run, marks);
        PresentFrame(run, marks);
        SDL_RenderFlush(run.renderer);
        const double ms = FrameCounterMs(start, ReadFrameCounter());
        receive += FrameCounterMs(start, received);
        whole += ms;
        worst = std::max(worst, ms);
    }
};

enum class Load { Quiet, Rate, FullPipe };

void RunFlood(benchmark::State& state, std::uint16_t type, Load load, Script script = Script::Ascii,
              Heartbeats heartbeats = Heartbeats::None) {
    FloodedRun flood;
    if (!flood.ready) return state.SkipWithError("no sample install or socketpair");
    flood.heartbeats = heartbeats;
    const std::size_t per_frame = kFloodBytesPerSecond / kFramesPerSecond;
    // The notice log full and the caches warm before timing.
    for (int i = 0; i < 30; ++i) {
        if (load != Load::Quiet) flood.Send(type, script, load == Load::Rate ? per_frame : 0);
        double ignored = 0.0;
        flood.Frame(ignored, ignored, ignored);
    }
    const std::uint64_t packets_before = flood.packets;
    flood.Drain();
    const std::uint64_t replies_before = flood.reply_bytes;
    const std::uint64_t resident_before = platform::ResidentSizeKiB();
    double receive = 0.0;
    double whole = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        if (load != Load::Quiet) flood.Send(type, script, load == Load::Rate ? per_frame : 0);
        flood.Frame(receive, whole, worst);
    }
    if (!IsSocketOpen(*flood.sample.Run().connection)) return state.SkipWithError("the connection was dropped");
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = whole / frames;
    state.counters["receive_ms"] = receive / frames;
    state.counters["worst_ms"] = worst;
    state.counters["notices/frame"] = static_cast<double>(flood.packets - packets_before) / frames;
    flood.Drain();
    const std::size_t reply_size = HeartbeatFrame(0).size() + 3;  // 13 bytes: the reply's 8-byte payload
    state.counters["replies/frame"] =
        static_cast<double>(flood.reply_bytes - replies_before) / static_cast<double>(reply_size) / frames;
    state.counters["rss_before_KiB"] = static_cast<double>(resident_before);
    state.counters["rss_after_KiB"] = static_cast<double>(platform::ResidentSizeKiB());
}

BENCHMARK(BM_Baseline_FullTargetCopy);

void BM_QuietFrames(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::Quiet);
}
BENCHMARK(BM_QuietFrames)->Unit(benchmark::kMillisecond);

void BM_NoticeFlood250KBps(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::Rate);
}
BENCHMARK(BM_NoticeFlood250KBps)->Unit(benchmark::kMillisecond);

void BM_NoticeFloodFullPipe(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::FullPipe);
}
BENCHMARK(BM_NoticeFloodFullPipe)->Unit(benchmark::kMillisecond);

void BM_WideNoticeFlood250KBps(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::Rate, Script::Wide);
}
BENCHMARK(BM_WideNoticeFlood250KBps)->Unit(benchmark::kMillisecond);

void BM_WideNoticeFloodFullPipe(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::FullPipe, Script::Wide);
}
BENCHMARK(BM_WideNoticeFloodFullPipe)->Unit(benchmark::kMillisecond);

void BM_ChatFlood250KBps(benchmark::State& state) {
    RunFlood(state, kShoutType, Load::Rate);
}
BENCHMARK(BM_ChatFlood250KBps)->Unit(benchmark::kMillisecond);

void BM_ChatFloodFullPipe(benchmark::State& state) {
    RunFlood(state, kShoutType, Load::FullPipe);
}
BENCHMARK(BM_ChatFloodFullPipe)->Unit(benchmark::kMillisecond);

void BM_NoticeFloodWithHeartbeatsFullPipe(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::FullPipe, Script::Ascii, Heartbeats::Some);
}
BENCHMARK(BM_NoticeFloodWithHeartbeatsFullPipe)->Unit(benchmark::kMillisecond);

void BM_HeartbeatFloodFullPipe(benchmark::State& state) {
    RunFlood(state, kNoticeType, Load::FullPipe, Script::Ascii, Heartbeats::Only);
}
BENCHMARK(BM_HeartbeatFloodFullPipe)->Unit(benchmark::kMillisecond);

// Every new chat line drawn is a new text mask as wide as the line: the resident size shows what the text cache's
// masks come to.
void BM_BroadChatFlood250KBps(benchmark::State& state) {
    RunFlood(state, kShoutType, Load::Rate, Script::Broad);
}
BENCHMARK(BM_BroadChatFlood250KBps)->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace
