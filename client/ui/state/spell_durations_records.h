// The records and constants of spell_durations.h without its functions, so that the interface state can hold them
// without including spell_durations.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Far more timed spells than a character ever runs at once; the oldest goes when a new one finds the list full, so
// that a server's endless new names grow nothing.
inline constexpr std::size_t kSpellDurationLimit = 64;

// Names are unique in the list; a renewed spell keeps its place.
struct SpellDuration {
    std::string name;
    std::uint64_t end_tick = 0;  // SDL ticks (ms)
};
