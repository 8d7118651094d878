/*
 * Turns frame durations into whole milliseconds, works out how long to wait after a frame, and
 * keeps figures on frame rate, memory and processor load. StartFrameStatistics sets the baseline
 * from which the first SampleFrameStatistics measures processor time; each successful reading then
 * becomes the next baseline. Counter readings come from SDL unless a replacement is set, and
 * FrameCounterMs turns two of them into milliseconds.
 */
#include "client/shell/frame/frame_timing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/process.h"

namespace {

constexpr double kMaxElapsedMs = 4294967295.0;

std::function<std::uint64_t()>& FrameCounterOverride() {
    static std::function<std::uint64_t()> counter;
    return counter;
}

}  // namespace

// The fraction cut off stays in `carry` for the next call, so no time is lost: 16.7 ms gives 16
// and carries 0.7, and the next 16.7 gives 17 and carries 0.4. At the cap, the largest 32-bit
// value, the excess is dropped.
ElapsedTime AccumulateElapsedMs(float frame_seconds, double& carry) {
    ElapsedTime elapsed;
    elapsed.seconds = std::max(frame_seconds, 0.0f);
    const double total = static_cast<double>(elapsed.seconds) * 1000.0 + carry;
    elapsed.ms = static_cast<std::uint32_t>(std::min(total, kMaxElapsedMs));
    carry = total < kMaxElapsedMs ? total - elapsed.ms : 0.0;
    return elapsed;
}

std::uint32_t ComputeFrameDelayMs(double used_ms) {
    if (used_ms >= kFrameBudgetMs) return 0;
    // Rounded up, so 3.2 ms left gives a delay of 4.
    return static_cast<std::uint32_t>(std::ceil(kFrameBudgetMs - std::max(used_ms, 0.0)));
}

void StartFrameStatistics(FrameStatistics& statistics, std::uint64_t now_ms) {
    const platform::ProcessMemory memory = platform::ReadProcessMemory();
    statistics.working_set_bytes = memory.working_set_bytes;
    statistics.private_bytes = memory.private_bytes;
    statistics.cpu_time_known = platform::ReadProcessCpuTime(statistics.last_cpu_time);
    statistics.last_tick_ms = now_ms;
    statistics.processors = std::max(platform::ProcessorCount(), 1u);
}

void SampleFrameStatistics(FrameStatistics& statistics, double seconds, std::uint32_t frames, std::uint64_t now_ms) {
    statistics.frames_per_second = seconds > 0.0 ? frames / seconds : 0.0;
    statistics.frame_time_ms = statistics.frames_per_second > 0.0 ? 1000.0 / statistics.frames_per_second : 0.0;
    const platform::ProcessMemory memory = platform::ReadProcessMemory();
    statistics.working_set_bytes = memory.working_set_bytes;
    statistics.private_bytes = memory.private_bytes;
    std::uint64_t cpu_time = 0;
    if (platform::ReadProcessCpuTime(cpu_time)) {
        if (statistics.cpu_time_known && now_ms != statistics.last_tick_ms) {
            const double used = static_cast<double>(cpu_time - statistics.last_cpu_time);
            // Processor time counts 10000 units per millisecond: 1000 ms on 4 processors offer
            // 40,000,000, so 1,400,000 used is 3.5%.
            const double available =
                static_cast<double>(now_ms - statistics.last_tick_ms) * 10000.0 * statistics.processors;
            statistics.processor_percent = std::min(used / available * 100.0, 100.0);
        }
        statistics.last_cpu_time = cpu_time;
        statistics.cpu_time_known = true;
        statistics.last_tick_ms = now_ms;
    }
}

std::uint64_t ReadFrameCounter() {
    const std::function<std::uint64_t()>& counter = FrameCounterOverride();
    return counter ? counter() : SDL_GetPerformanceCounter();
}

std::uint64_t GetFrameCounterFrequency() {
    return std::max<std::uint64_t>(SDL_GetPerformanceFrequency(), 1);
}

// An empty function brings SDL's counter back; the frequency is SDL's either way.
void SetFrameCounterForTest(std::function<std::uint64_t()> counter) {
    FrameCounterOverride() = std::move(counter);
}

double FrameCounterMs(std::uint64_t from, std::uint64_t to) {
    // The unsigned difference would wrap to a huge time.
    if (to < from) return 0.0;
    return static_cast<double>(to - from) * 1000.0 / static_cast<double>(GetFrameCounterFrequency());
}
