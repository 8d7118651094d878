// SOBJ.TBL, then the map-extension index over two tables parsed from the two halves of the input, with the
// counts the index's own head names, so that the record checks are reached as often as the head checks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/maps/map_extension_index.h"
#include "client/data/maps/static_object_table.h"
#include "common/byte_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::size_t half = size / 2;
    StaticObjectTable base, extension;
    std::string error;
    ParseStaticObjectTable(input.first(half), base, error);
    ParseStaticObjectTable(input.subspan(half), extension, error);

    MapExtensionIndex index;
    const std::uint64_t base_tiles = size >= 8 ? ReadLe32(data + 4) : 0;
    const std::uint64_t base_objects = size >= 12 ? ReadLe32(data + 8) : GetStaticObjectCount(base);
    if (!LoadMapExtensionIndex(index, input, base_tiles, base_objects, size % 300,
                               GetStaticObjectCount(extension) + size % 7, error)) {
        if (!index.tiles.empty() || !index.objects.empty()) __builtin_trap();
    }
    for (std::uint64_t number : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{5}, base_objects, base_objects + 1,
                                 std::uint64_t{0xFFFF}, std::uint64_t{0x10000}}) {
        FindExtensionTileFrame(index, number);
        if (const StaticObject* object = FindObjectDefinition(base, index, extension, number)) {
            if (object->tiles.size() > 127) __builtin_trap();
        }
    }
    return 0;
}
