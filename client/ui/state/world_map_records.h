// The records and constants of world_map.h without its functions, so that the interface state can hold them
// without including world_map.h.
#pragma once

#include <cstdint>
#include <string>

struct WorldMapDestination {
    std::uint16_t x = 0;  // on the world-map picture, in picture pixels
    std::uint16_t y = 0;
    std::string name;
    std::uint32_t map = 0;  // only values up to 65535 can be sent
    std::uint16_t cell_x = 0;
    std::uint16_t cell_y = 0;
};

// The marker's walk lasts 3 ms per picture pixel, within these bounds.
inline constexpr std::uint64_t kWorldMapMinMoveMs = 360;
inline constexpr std::uint64_t kWorldMapMaxMoveMs = 1200;
