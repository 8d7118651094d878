// logs/performance.log beside the program: one line for a frame that took 50 ms or more, at most one a second, so
// that a player's report of stutter carries where the time went. The file is made (and emptied) at the first slow
// frame of a run, not before, so a smooth run leaves the last report alone. Every client started from the same
// folder writes to the same file; each line names its process. The file takes no lines beyond 1 MiB. Only a
// regular file is written: a link at its name is never followed, and a FIFO or a device there leaves the log silent
// without waiting for a reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/fs.h"

inline constexpr double kSlowFrameMs = 50.0;
inline constexpr std::uint64_t kSlowFrameLineMs = 1000;
inline constexpr std::uint64_t kPerformanceLogLimitBytes = 1048576;

// What the line tells of one slow frame; times in milliseconds.
struct SlowFrame {
    double frame_ms = 0.0;
    float elapsed_ms = 0.0f;    // since the previous frame
    float animation_ms = 0.0f;  // the time the world and the effects moved on
    double logic_ms = 0.0;      // frame start to drawing start
    double world_ms = 0.0;
    double ui_ms = 0.0;
    double present_ms = 0.0;
    bool hd_profile = false;  // the HD profile drew into its own target
    bool focused = false;
    bool minimized = false;
    std::uint64_t hd_loads = 0;   // HD models read from disk in this frame
    std::uint64_t hd_cached = 0;  // HD models the main bank holds
    std::uint64_t characters = 0;
    std::uint64_t creatures = 0;
};

struct PerformanceLog {
    std::filesystem::path folder;  // the `logs` folder
    platform::Descriptor file;     // appends: other clients' lines land after ours
    bool open_tried = false;       // the file is opened at most once a run
    bool has_line = false;
    std::uint64_t last_line_ms = 0;
};

// `now_ms` is SDL's tick count. Frames under 50 ms, and frames within a second of the last line, write nothing.
// The header names the renderer ("unknown" for null) and its flags. A folder or file that cannot be made leaves
// the log silent.
void LogSlowFrame(PerformanceLog& log, const SlowFrame& frame, std::uint64_t now_ms, const char* renderer_name,
                  std::uint32_t renderer_flags);
