/*
 * Resolves the numbers of a map cell against the base data first and the map extension second,
 * marking extension tiles with a flag bit so that both kinds share one id space.
 */
#include "client/render/world/map_tile_ids.h"

#include "client/data/maps/map_extension_index.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/tile_textures.h"

std::uint64_t GetFloorTileId(const WorldView& view, std::uint64_t tile_number) {
    const std::uint64_t frames = GetBankFrameCount(view.tile_bank);
    if (tile_number < frames) return tile_number;
    const std::int32_t extension_frame = FindExtensionTileFrame(view.map_extension_index, tile_number);
    if (extension_frame >= 0) return static_cast<std::uint64_t>(extension_frame) | kExtensionTileBit;
    // 0x4005 becomes 5 here, if the bank has more than five frames.
    if ((tile_number & 0x3FFF) < frames) return tile_number & 0x3FFF;
    return tile_number;
}

ObjectColumn GetObjectColumn(const WorldView& view, std::uint64_t object_number) {
    const StaticObject* definition = FindObjectDefinition(view.static_objects, view.map_extension_index,
                                                          view.extension_static_objects, object_number);
    if (definition == nullptr) return {{}, 0, object_number, 1};
    // Base objects are numbered from 1: with 500 of them, 501 is the first extension object.
    const bool extension = object_number > GetStaticObjectCount(view.static_objects);
    // The span points into the definition, so the column must not outlive the view's tables.
    return {definition->tiles, extension ? kExtensionTileBit : 0, 0, definition->tiles.size()};
}

std::uint64_t GetObjectColumnTile(const ObjectColumn& column, std::size_t j) {
    if (column.tiles.empty()) return j == 0 && column.count == 1 ? column.single : 0;
    if (j >= column.tiles.size() || column.tiles[j] == 0) return 0;
    return column.tiles[j] | column.flag;
}
