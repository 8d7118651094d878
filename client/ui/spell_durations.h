// Timed spells running on the own character, shown with their remaining seconds.
#pragma once

#include <cstdint>
#include <string>

// Names are unique in the list; a renewed spell keeps its place.
struct SpellDuration {
    std::string name;
    std::uint64_t end_tick = 0;  // SDL ticks (ms)
};
