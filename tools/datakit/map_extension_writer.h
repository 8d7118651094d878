// Writes MAPEXT.IDX, the mirror of LoadMapExtensionIndex.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/maps/map_extension_index.h"

struct ExtensionIdRecord {
    std::uint16_t number = 0;
    std::uint16_t value = 0;
};

// Records in the order given, tile records first; nothing is checked, so a test can write refused indexes too.
std::vector<std::uint8_t> WriteMapExtensionIndex(std::uint32_t base_tile_frames, std::uint32_t base_objects,
                                                 const std::vector<ExtensionIdRecord>& tiles,
                                                 const std::vector<ExtensionIdRecord>& objects);

// The index's two maps, each in number order.
std::vector<std::uint8_t> WriteMapExtensionIndex(std::uint32_t base_tile_frames, std::uint32_t base_objects,
                                                 const MapExtensionIndex& index);
