/*
 * Turns measured figures into the text of the performance and network overlays. It keeps no state
 * and measures nothing: the callers pass in the readings, and a negative time stands for one not
 * yet known.
 */
#include "client/shell/frame/frame_overlays.h"

#include <cmath>
#include <cstdio>

namespace {

// Memory is divided by 1024 * 1024, so 268435456 bytes read as 256.0 MB.
constexpr double kBytesPerMiB = 1048576.0;

std::string OneDecimal(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// std::round takes halves away from zero, so 58.5 becomes 59; the format alone would usually round
// it to the even 58.
std::string Whole(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", std::round(value));
    return text;
}

// Zero is a real time: 0 gives 0 or 0.0, and only values below it give dashes.
std::string TimeOrDashes(std::int32_t ms, bool one_decimal) {
    if (ms < 0) return "--";
    return one_decimal ? OneDecimal(ms) : std::to_string(ms);
}

}  // namespace

std::vector<std::string> FormatPerformanceOverlay(const PerformanceFigures& f) {
    std::string first = "FPS " + OneDecimal(f.frames_per_second) + " | " + OneDecimal(f.frame_time_ms) + " ms | CPU " +
                        OneDecimal(f.processor_percent) + "%";
    if (f.on_map_server) first += " | Net " + TimeOrDashes(f.round_trip_ms, true) + " ms";
    return {std::move(first),
            "RAM " + OneDecimal(static_cast<double>(f.working_set_bytes) / kBytesPerMiB) + " MB | Private " +
                OneDecimal(static_cast<double>(f.private_bytes) / kBytesPerMiB) + " MB",
            "Actor " + std::to_string(f.characters) + "/" + std::to_string(f.creatures) + "/" +
                std::to_string(f.ground_items) + " | Audio " + std::to_string(f.playing_channels) + "/" +
                std::to_string(f.mix_channels)};
}

std::string FormatNetworkOverlay(bool on_map_server, std::int32_t round_trip_ms, std::int32_t walk_confirm_ms,
                                 double frames_per_second) {
    const std::string rate = Whole(frames_per_second) + " FPS";
    // Without a map server there is nothing to time, so both times are left out.
    if (!on_map_server) return "Mode lokal | " + rate;
    return "Net " + TimeOrDashes(round_trip_ms, false) + " ms | Jalan " + TimeOrDashes(walk_confirm_ms, false) +
           " ms | " + rate;
}
