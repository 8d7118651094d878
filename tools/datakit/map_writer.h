// The bytes of raw map files and map cache files, the mirrors of the client's map reader. Any size can be written, also
// ones the client refuses, so that tests and sample data can make every kind of file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"

// A raw map: big-endian width and height, then `cells`, which must hold width x height cells.
bool WriteRawMap(std::uint16_t width, std::uint16_t height, std::span<const MapCell> cells,
                 std::vector<std::uint8_t>& out, std::string& error);

// A map cache around `inner` (normally a raw map's bytes): the cache header, then `inner` compressed with zlib at
// `level` (0..9) and masked. zlib is linked here, not bound at run time as in the client.
bool WriteMapCache(std::span<const std::uint8_t> inner, int level, std::vector<std::uint8_t>& out, std::string& error);
