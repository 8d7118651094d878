// Destinations of the world map.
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
