// The records and constants of spell_durations.h without its functions, so that the interface state can hold them
// without including spell_durations.h.
#pragma once

#include <cstdint>
#include <string>

// Names are unique in the list; a renewed spell keeps its place.
struct SpellDuration {
    std::string name;
    std::uint64_t end_tick = 0;  // SDL ticks (ms)
};
