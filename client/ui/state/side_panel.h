// The side panel's pages, and the legend entries and display lines of the character pages.
#pragma once

#include <cstdint>
#include <string>

enum class SidePanelMode : std::uint32_t {
    Items = 0,
    Spells = 1,
    Equipments = 2,
    Profile = 3,          // another player's free profile text; only reached while a profile is shown
    CharacterStatus = 4,  // only reached for the own character
    Legends = 5,
};

inline constexpr std::int32_t kItemsPerPage = 15;
inline constexpr std::int32_t kSpellsPerPage = 13;

// One legend of the own character or of a shown profile.
struct LegendEntry {
    std::uint8_t symbol = 0;        // frame of the "SYMBOLS" set drawn before the entry's first line
    std::uint8_t colour_index = 0;  // into `interface_colours`
    std::string text;               // may hold line feeds
    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

// One wrapped display line of the Legends page, rebuilt from the entries on demand.
struct LegendLine {
    std::uint8_t symbol = 0;
    std::uint8_t colour_index = 0;
    bool first_line = false;  // drawn with the entry's symbol in front
    std::string text;         // trailing spaces removed
};
