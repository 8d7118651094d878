/*
 * Keeps the cells of a map together with a record of which ones are known, and converts them from
 * and to big-endian bytes. A grid starts empty, gets its size from ResizeMapGrid with every cell
 * unknown, and is then filled by WriteMapGridRegion, which refuses an empty grid. Cells, received
 * flags and received_count have to change together: IsMapGridComplete trusts the count, while
 * ComputeRegionCrc trusts the flags.
 */
#include "client/data/maps/map_grid.h"

#include <algorithm>

#include "common/byte_order.h"

namespace {

bool IsMapSide(std::int32_t side) {
    return side >= 1 && side <= kMaxMapSide;
}

// Callers check the bounds first, as a negative coordinate would turn into a huge index here. In a
// grid 64 wide, (3, 2) is 2 * 64 + 3 = 131.
std::size_t CellIndex(const MapGrid& grid, std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) + static_cast<std::size_t>(x);
}

// Eight single-bit steps of the polynomial 0x1021, then the whole value: not the byte-wise CRC-16, but what the
// map server computes.
std::uint16_t FeedRegionCrc(std::uint16_t crc, std::uint16_t value) {
    for (int bit = 0; bit < 8; ++bit) {
        // The top bit has to be read before the shift, because the cast back to 16 bits drops it.
        const bool carry = (crc & 0x8000u) != 0;
        crc = static_cast<std::uint16_t>(crc << 1);
        if (carry) crc ^= 0x1021u;
    }
    return static_cast<std::uint16_t>(crc ^ value);
}

}  // namespace

void InitMapGrid(MapGrid& grid) {
    grid = MapGrid{};
}

void MoveMapGrid(MapGrid& target, MapGrid& source) {
    target = std::move(source);
}

std::int32_t GetMapGridWidth(const MapGrid& grid) {
    return grid.width;
}
std::int32_t GetMapGridHeight(const MapGrid& grid) {
    return grid.height;
}

// The pointer leads into grid.cells, so it must not be kept across a resize, move or reset of the
// grid. An empty grid has width 0 and so yields null for any coordinates.
const MapCell* GetMapGridCell(const MapGrid& grid, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height) return nullptr;
    return &grid.cells[CellIndex(grid, x, y)];
}

bool IsMapGridComplete(const MapGrid& grid) {
    return grid.width >= 1 && grid.height >= 1 && !grid.cells.empty() && grid.received_count == grid.cells.size();
}

bool ResizeMapGrid(MapGrid& grid, std::int32_t width, std::int32_t height, std::string& error) {
    if (!IsMapSide(width) || !IsMapSide(height)) {
        error = "Dimensi map server tidak valid.";
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    grid.width = width;
    grid.height = height;
    // Assigning, unlike resizing, also overwrites the cells that were there, so nothing of the
    // previous map shows through.
    grid.cells.assign(count, MapCell{0, 1, 0});
    grid.received.assign(count, 0);
    grid.received_count = 0;
    return true;
}

bool MakeBlankStartupMap(MapGrid& grid, std::string& error) {
    if (!ResizeMapGrid(grid, 64, 64, error)) return false;
    // ResizeMapGrid leaves the cells blocking and unknown; both are turned round here, and the
    // count is set to match the flags.
    for (MapCell& cell : grid.cells) cell.blocking = 0;
    std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{1});
    grid.received_count = grid.cells.size();
    return true;
}

bool WriteMapGridRegion(MapGrid& grid, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::span<const std::uint8_t> cell_bytes, std::string& error) {
    // The sums are taken in 64 bits, since x + w could overflow 32 bits with a large w. This check
    // and the next come before the first write, so a refused region changes no cell.
    if (grid.cells.empty() || x < 0 || y < 0 || w < 1 || h < 1 || std::int64_t{x} + w > grid.width ||
        std::int64_t{y} + h > grid.height) {
        error = "Region map server berada di luar dimensi map aktif.";
        return false;
    }
    const std::int64_t count = std::int64_t{w} * h;
    // The size must match exactly, with neither missing nor spare bytes: a full region of 323
    // cells is 1938 bytes.
    if (count > kMaxMapRegionCells || cell_bytes.size() != static_cast<std::uint64_t>(count) * kMapCellSize) {
        error = "Data cell region map server tidak valid.";
        return false;
    }
    const std::uint8_t* p = cell_bytes.data();
    for (std::int32_t row = 0; row < h; ++row) {
        for (std::int32_t column = 0; column < w; ++column, p += kMapCellSize) {
            const std::size_t index = CellIndex(grid, x + column, y + row);
            grid.cells[index] = MapCell{ReadBe16(p), ReadBe16(p + 2), ReadBe16(p + 4)};
            // A region may arrive again or overlap an earlier one. Its content is replaced, but a
            // cell counts only once; otherwise the count could reach cells.size() while some cells
            // were still unknown.
            if (!grid.received[index]) {
                grid.received[index] = 1;
                ++grid.received_count;
            }
        }
    }
    return true;
}

bool ComputeRegionCrc(const MapGrid& grid, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::uint16_t& crc) {
    crc = 0;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > grid.width || y > grid.height || std::int64_t{x} + w > grid.width ||
        std::int64_t{y} + h > grid.height) {
        return false;
    }
    // Summed in a local, so that meeting an unknown cell halfway still leaves crc at 0.
    std::uint16_t value = 0;
    for (std::int32_t row = y; row < y + h; ++row) {
        for (std::int32_t column = x; column < x + w; ++column) {
            const std::size_t index = CellIndex(grid, column, row);
            if (!grid.received[index]) return false;
            const MapCell& cell = grid.cells[index];
            // The order of fields, columns and rows is part of the result, as each step shifts
            // what came before. From 0, a single cell {1, 1, 0} gives 0x0001, then 0x0101, then
            // 0x1121.
            value = FeedRegionCrc(value, cell.tile);
            value = FeedRegionCrc(value, cell.blocking);
            value = FeedRegionCrc(value, cell.object);
        }
    }
    crc = value;
    return true;
}

void AppendMapCells(std::span<const MapCell> cells, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    out.resize(start + cells.size() * kMapCellSize);
    // Taken only after the resize, which may move the vector's storage.
    std::uint8_t* p = out.data() + start;
    for (const MapCell& cell : cells) {
        WriteBe16(p, cell.tile);
        WriteBe16(p + 2, cell.blocking);
        WriteBe16(p + 4, cell.object);
        p += kMapCellSize;
    }
}

// The caller passes width * height cells in row-major order; the sizes are written as given. A 2 x
// 1 map takes 4 + 2 * 6 = 16 bytes.
std::vector<std::uint8_t> EncodeRawMap(std::uint16_t width, std::uint16_t height, std::span<const MapCell> cells) {
    std::vector<std::uint8_t> out;
    out.reserve(kRawMapHeaderSize + cells.size() * kMapCellSize);
    AppendBe16(out, width);
    AppendBe16(out, height);
    AppendMapCells(cells, out);
    return out;
}
