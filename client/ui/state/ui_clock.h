// The interface's clock: SDL's tick count in milliseconds. Speech bubbles, damage numbers, spell durations and
// the rate limits of requests and packet sounds are timed by it, and the frame loop hands the same value to the
// drawing, so that an entry made now and a frame drawn now agree. Tests replace it.
#pragma once

#include <cstdint>
#include <functional>

std::uint64_t GetUiTicks();

// Test seam: replaces the clock; an empty function restores SDL's.
void SetUiClockForTest(std::function<std::uint64_t()> clock);
