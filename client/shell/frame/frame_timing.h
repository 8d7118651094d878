// The frame loop's clock arithmetic: the whole milliseconds a frame hands to the effects (the fraction is carried,
// so that no time is lost over many short frames), the sleep that fills the 1000/60 ms budget, and the figures of
// the performance overlay, sampled at most twice a second.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr double kFrameBudgetMs = 1000.0 / 60.0;
inline constexpr double kStatisticsWindowSeconds = 0.5;

struct ElapsedTime {
    float seconds = 0.0f;  // the frame's time, never below 0
    std::uint32_t ms = 0;  // whole milliseconds of it plus the carry, at most 2^32 - 1
};

// A time beyond the 32-bit range hands over the range and resets the carry.
ElapsedTime AccumulateElapsedMs(float frame_seconds, double& carry);

// The milliseconds still to sleep after a frame that used `used_ms`, rounded up; 0 once the budget is spent. A
// negative time counts as 0.
std::uint32_t ComputeFrameDelayMs(double used_ms);

struct FrameStatistics {
    double frames_per_second = 0.0;
    double frame_time_ms = 0.0;
    std::uint64_t working_set_bytes = 0;
    std::uint64_t private_bytes = 0;
    double processor_percent = 0.0;   // of all processors, capped at 100
    std::uint64_t last_cpu_time = 0;  // 100 ns units
    bool cpu_time_known = false;
    std::uint64_t last_tick_ms = 0;
    std::uint32_t processors = 1;
};

// The first reading, before the first frame.
void StartFrameStatistics(FrameStatistics& statistics, std::uint64_t now_ms);
// A sample over `frames` frames of `seconds` in all.
void SampleFrameStatistics(FrameStatistics& statistics, double seconds, std::uint32_t frames, std::uint64_t now_ms);

// The performance counter that times the frames and the slow-frame log (SDL's). A test may hand in its own clock
// to make a frame slow; an empty function puts SDL's back.
std::uint64_t ReadFrameCounter();
std::uint64_t GetFrameCounterFrequency();
void SetFrameCounterForTest(std::function<std::uint64_t()> counter);
// Milliseconds between two counter readings; a reading before `from` counts as no time.
double FrameCounterMs(std::uint64_t from, std::uint64_t to);
