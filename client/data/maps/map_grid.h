// The cells of the current map, filled from a map file, from the map cache or region by region by the map
// server, and the checksum of a region that every walk step carries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct MapCell {
    std::uint16_t tile = 0;
    std::uint16_t blocking = 0;
    std::uint16_t object = 0;
};

inline constexpr std::int32_t kMaxMapSide = 500;
inline constexpr std::size_t kMapCellSize = 6;  // tile, blocking flag, object: big-endian u16 each
inline constexpr std::size_t kRawMapHeaderSize = 4;
inline constexpr std::size_t kMaxRawMapSize = kRawMapHeaderSize + kMapCellSize * kMaxMapSide * kMaxMapSide;
inline constexpr std::int64_t kMaxMapRegionCells = 323;

// Moved, never copied: a copy of up to 250,000 cells by accident would cost a frame. A moved-from grid is empty.
struct MapGrid {
    std::int32_t width = 0;  // 0 while empty, else 1..500
    std::int32_t height = 0;
    std::vector<MapCell> cells;          // row-major: (x, y) at y * width + x
    std::vector<std::uint8_t> received;  // 1 when the cell's content is known
    std::uint64_t received_count = 0;

    MapGrid() = default;
    MapGrid(const MapGrid&) = delete;
    MapGrid& operator=(const MapGrid&) = delete;
    MapGrid(MapGrid&& other) noexcept { *this = std::move(other); }
    MapGrid& operator=(MapGrid&& other) noexcept {
        if (this != &other) {
            width = std::exchange(other.width, 0);
            height = std::exchange(other.height, 0);
            cells = std::exchange(other.cells, {});
            received = std::exchange(other.received, {});
            received_count = std::exchange(other.received_count, 0);
        }
        return *this;
    }
};

void InitMapGrid(MapGrid& grid);
void MoveMapGrid(MapGrid& target, MapGrid& source);

std::int32_t GetMapGridWidth(const MapGrid& grid);
std::int32_t GetMapGridHeight(const MapGrid& grid);

// Null outside the grid.
const MapCell* GetMapGridCell(const MapGrid& grid, std::int32_t x, std::int32_t y);

// True when the grid has cells and every one of them was received.
bool IsMapGridComplete(const MapGrid& grid);

// A map of the given size whose cells are not known yet: every cell blocking, none received. Out of range sizes
// leave the grid as it was.
bool ResizeMapGrid(MapGrid& grid, std::int32_t width, std::int32_t height, std::string& error);

// The 64x64 walkable, fully received map that stands in when there is no start-up map file.
bool MakeBlankStartupMap(MapGrid& grid, std::string& error);

// Copies one region of the map server (w x h cells, 6 bytes each, row-major) into the grid and marks its cells
// received.
bool WriteMapGridRegion(MapGrid& grid, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::span<const std::uint8_t> cell_bytes, std::string& error);

// The server's 16-bit checksum of a region. False (and 0) when the region is not inside the grid or holds a
// cell that was not received yet.
bool ComputeRegionCrc(const MapGrid& grid, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::uint16_t& crc);

// The cells in the layout of raw map files and map regions, appended to `out`.
void AppendMapCells(std::span<const MapCell> cells, std::vector<std::uint8_t>& out);

// A raw map file's bytes: big-endian width and height, then the cells.
std::vector<std::uint8_t> EncodeRawMap(std::uint16_t width, std::uint16_t height, std::span<const MapCell> cells);
