// Parses arbitrary bytes as map data, then writes regions into the grid and checksums them where the input says.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/maps/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MapGrid grid;
    std::string error;
    const bool parsed = ParseMapData(grid, {data, size}, error);
    if (parsed != (grid.width > 0)) __builtin_trap();
    if (grid.cells.size() != std::size_t(grid.width) * std::size_t(grid.height) ||
        grid.received.size() != grid.cells.size() || grid.received_count > grid.cells.size()) {
        __builtin_trap();
    }
    if (!parsed || size < 12) return 0;

    // The last eight bytes name a region; the bytes before them are its cells.
    const std::uint8_t* tail = data + size - 8;
    const auto signed_value = [](const std::uint8_t* p) { return static_cast<std::int16_t>((p[0] << 8) | p[1]); };
    const std::int32_t x = signed_value(tail), y = signed_value(tail + 2);
    const std::int32_t w = signed_value(tail + 4), h = signed_value(tail + 6);
    const std::uint64_t before = grid.received_count;
    if (WriteMapGridRegion(grid, x, y, w, h, std::span(data, size - 8).subspan(4), error) &&
        grid.received_count != before) {
        __builtin_trap();  // a parsed map is whole: a region adds no new cell
    }
    std::uint16_t crc = 0;
    if (!ComputeRegionCrc(grid, x, y, w, h, crc) && crc != 0) __builtin_trap();
    if (GetMapGridCell(grid, x, y) != nullptr && (x >= grid.width || y >= grid.height)) __builtin_trap();
    return 0;
}
