// How the numbers of a map cell become tile ids: the floor tile its tile number names and the column of object
// tiles its object number stands for. The map scene and the minimap both draw the map through these two rules, so
// that the small picture and the scene always agree on a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct WorldView;

// The floor tile id of a cell's tile number: the number itself when the base floor bank has that frame; else the
// map extension's frame for it, flagged with the extension bit; else its low 14 bits when the base bank has that
// frame; else the number unchanged (a frame no bank has, which draws nothing).
std::uint64_t GetFloorTileId(const WorldView& view, std::uint64_t tile_number);

// The object tiles a cell's object number stands for, from the cell upwards.
struct ObjectColumn {
    std::span<const std::uint16_t> tiles;  // the definition's tiles; empty for an object without one
    std::uint64_t flag = 0;                // put on every definition tile: the extension bit for extension objects
    std::uint64_t single = 0;              // without a definition: the object number, drawn as one tile of its own
    std::size_t count = 0;                 // cells the column spans, gaps included (1 without a definition)
};

// The column of a non-zero object number: the base table's definition when the number is one of its objects, else
// the extension table's through the map-extension index, else the single tile of the number itself.
ObjectColumn GetObjectColumn(const WorldView& view, std::uint64_t object_number);

// The tile id in cell `j` of the column (0 is the base cell); 0 for a gap or past the top, which draws nothing.
std::uint64_t GetObjectColumnTile(const ObjectColumn& column, std::size_t j);
