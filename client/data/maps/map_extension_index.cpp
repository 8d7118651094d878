/*
 * Loads the table that leads from tile and object numbers beyond the base banks to entries of the
 * extension banks, and answers lookups in it. LoadMapExtensionIndex checks the head against the
 * bank counts and then each record, and hands over the new maps only when the whole file has
 * passed. FindObjectDefinition joins the sources: the base table first, then the index, then the
 * extension table.
 */
#include "client/data/maps/map_extension_index.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

// Empties the index along with setting the error, so every refusal in the loader leaves the same
// state.
bool Fail(MapExtensionIndex& index, std::string& error, const char* text) {
    InitMapExtensionIndex(index);
    error = text;
    return false;
}

}  // namespace

void InitMapExtensionIndex(MapExtensionIndex& index) {
    index.tiles.clear();
    index.objects.clear();
}

bool LoadMapExtensionIndex(MapExtensionIndex& index, std::span<const std::uint8_t> bytes,
                           std::uint64_t base_tile_frames, std::uint64_t base_objects,
                           std::uint64_t extension_tile_frames, std::uint64_t extension_objects, std::string& error) {
    InitMapExtensionIndex(index);
    if (bytes.size() < kMapExtensionHeadSize || std::memcmp(bytes.data(), "TMX1", 4) != 0) {
        return Fail(index, error, "Map extension index header invalid.");
    }
    const std::uint8_t* head = bytes.data();
    const std::uint32_t tile_records = ReadLe32(head + 12);
    const std::uint32_t object_records = ReadLe32(head + 16);
    // The length must match the record counts exactly: 3 tile and 2 object records need 20 + 4 x 5
    // = 40 bytes. The cap on each count also keeps their 32-bit sum in the loop below from
    // wrapping.
    if (ReadLe32(head + 4) != base_tile_frames || ReadLe32(head + 8) != base_objects ||
        tile_records > kMaxMapExtensionRecords || object_records > kMaxMapExtensionRecords ||
        bytes.size() !=
            kMapExtensionHeadSize + kMapExtensionRecordSize * (std::uint64_t{tile_records} + object_records)) {
        return Fail(index, error, "Map extension index does not match the original asset bank.");
    }

    // Built aside, so that a refused index never leaves half its records behind.
    MapExtensionIndex built;
    built.tiles.reserve(tile_records);
    built.objects.reserve(object_records);
    const std::uint8_t* record = head + kMapExtensionHeadSize;
    // One run over both kinds: the tile records come first, the object records directly after
    // them.
    for (std::uint32_t i = 0; i < tile_records + object_records; ++i, record += kMapExtensionRecordSize) {
        const std::uint16_t number = ReadLe16(record);
        const std::uint16_t value = ReadLe16(record + 2);
        const bool is_tile = i < tile_records;
        // Tile frames count from 0, so the first free tile number is the base count itself; objects count from 1
        // (0 is "none"), so the first free object number is one above the base count.
        const bool valid = is_tile ? number >= base_tile_frames && value < extension_tile_frames
                                   : number > base_objects && value >= 1 && value <= extension_objects;
        // With 100 base entries of each kind, tile 100 is accepted and 99 refused, while object
        // 101 is accepted and 100 refused. `emplace` reports false for a number already present,
        // so a duplicate refuses the file instead of being ignored.
        if (!valid || !(is_tile ? built.tiles : built.objects).emplace(number, value).second) {
            return Fail(index, error, "Map extension overlaps an original ID or contains an invalid/duplicate record.");
        }
    }
    index = std::move(built);
    return true;
}

std::int32_t FindExtensionId(const ExtensionIdMap& map, std::uint64_t number) {
    // Without this test the cast would wrap, and 65537 would find the entry of number 1.
    if (number > 0xFFFF) return -1;
    const auto it = map.find(static_cast<std::uint16_t>(number));
    // Stored values reach at most 65535, so -1 cannot be mistaken for one of them.
    return it == map.end() ? -1 : it->second;
}

const StaticObject* FindObjectDefinition(const StaticObjectTable& base, const MapExtensionIndex& index,
                                         const StaticObjectTable& extension, std::uint64_t object_number) {
    // 0 has to be caught here, since it would also pass the base count test below.
    if (object_number == 0) return nullptr;
    if (object_number <= GetStaticObjectCount(base)) return GetStaticObject(base, object_number);
    const std::int32_t extension_number = FindExtensionObject(index, object_number);
    // The index stores object numbers counted from 1, which go to GetStaticObject unchanged, just
    // as base numbers do.
    return extension_number < 0 ? nullptr : GetStaticObject(extension, static_cast<std::uint64_t>(extension_number));
}
