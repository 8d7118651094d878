// The map-extension index (`MAPEXT.IDX` of MapExt.dat): which tile and object numbers beyond the base banks of
// Tile.dat stand for which frame of the extension TILE bank and which object of the extension SOBJ.TBL.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "client/data/maps/static_object_table.h"

using ExtensionIdMap = std::unordered_map<std::uint16_t, std::uint16_t>;

struct MapExtensionIndex {
    ExtensionIdMap tiles;    // extension tile number -> frame of the extension TILE bank (0-based)
    ExtensionIdMap objects;  // extension object number -> object of the extension SOBJ.TBL (1-based)
};

inline constexpr std::size_t kMapExtensionHeadSize = 20;
inline constexpr std::size_t kMapExtensionRecordSize = 4;
inline constexpr std::uint32_t kMaxMapExtensionRecords = 65535;

void InitMapExtensionIndex(MapExtensionIndex& index);

// Replaces both maps; after any failure both are empty. The counts are those of the banks the index must fit:
// it was made for the base TILE frames and SOBJ.TBL objects it names, and may point only inside the extension
// banks.
bool LoadMapExtensionIndex(MapExtensionIndex& index, std::span<const std::uint8_t> bytes,
                           std::uint64_t base_tile_frames, std::uint64_t base_objects,
                           std::uint64_t extension_tile_frames, std::uint64_t extension_objects, std::string& error);

// The value stored for `number`, or -1 when the map has none.
std::int32_t FindExtensionId(const ExtensionIdMap& map, std::uint64_t number);

inline std::int32_t FindExtensionTileFrame(const MapExtensionIndex& index, std::uint64_t tile_number) {
    return FindExtensionId(index.tiles, tile_number);
}
inline std::int32_t FindExtensionObject(const MapExtensionIndex& index, std::uint64_t object_number) {
    return FindExtensionId(index.objects, object_number);
}

// The object a map cell names: a number of the base table is that table's record, a larger one goes through the
// index into the extension table. nullptr for 0 and for numbers in neither.
const StaticObject* FindObjectDefinition(const StaticObjectTable& base, const MapExtensionIndex& index,
                                         const StaticObjectTable& extension, std::uint64_t object_number);
