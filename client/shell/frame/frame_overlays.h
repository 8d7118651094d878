// The two overlays of the shell over the game screen, as texts: the performance overlay (Ctrl+Alt+X, three lines)
// and the network overlay (Ctrl+Alt+P, one line). The frame drawing shows them in the interface's info box; the
// texts are pure functions of the figures, so that what the player reads is tested without drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PerformanceFigures {
    double frames_per_second = 0.0;
    double frame_time_ms = 0.0;
    double processor_percent = 0.0;
    bool on_map_server = false;
    std::int32_t round_trip_ms = -1;  // negative: unknown
    std::uint64_t working_set_bytes = 0;
    std::uint64_t private_bytes = 0;
    std::uint64_t characters = 0;
    std::uint64_t creatures = 0;
    std::uint64_t ground_items = 0;
    std::int32_t playing_channels = 0;
    std::int32_t mix_channels = 0;
};

// "FPS 60.0 | 16.7 ms | CPU 3.5%" (+ " | Net 12.0 ms" on the map server, "--" for an unknown time),
// "RAM 80.0 MB | Private 64.0 MB" (MiB), "Actor 50/100/3 | Audio 2/16".
std::vector<std::string> FormatPerformanceOverlay(const PerformanceFigures& figures);

// On the map server "Net 12 ms | Jalan 40 ms | 60 FPS" ("--" for an unknown time), else "Mode lokal | 60 FPS"; the
// frame rate rounded to a whole number.
std::string FormatNetworkOverlay(bool on_map_server, std::int32_t round_trip_ms, std::int32_t walk_confirm_ms,
                                 double frames_per_second);
