/*
 * Builds three linked pieces of sample map data: static object tables, the map extension index and
 * the cells of each map. They share one numbering: ids up to the end of the base tile set or base
 * object table are base ones, and those after it belong to the extension. Cells store such ids,
 * and the index maps the extension ones back to frames and objects in the extension's own data, so
 * a change to the numbering must be made in both functions.
 */
#include "tools/make-sample-data/sample_maps.h"

#include <cstdlib>
#include <string>

#include "client/data/maps/map_extension_index.h"
#include "client/data/maps/static_object_table.h"
#include "tools/datakit/map_extension_writer.h"
#include "tools/datakit/static_object_writer.h"
#include "tools/make-sample-data/sample_pictures.h"

namespace {

// Object-tile frames come in runs of four kinds (trunk, foliage, wall, roof); `variant` picks a run.
std::uint16_t ObjectFrame(std::uint32_t kind, std::uint32_t variant, std::uint32_t frames) {
    // Variant 2 and kind 1 give 2 * 4 + 1 = 9. The remainder keeps the frame inside the set, and a
    // wrapped frame keeps its kind only if `frames` is a multiple of 4.
    return U16((variant * 4 + kind) % frames);
}

// Floor-tile frames repeat eight kinds: kind 3 is water, kind 5 paving, the rest ground.
constexpr std::uint16_t kWaterKind = 3;
constexpr std::uint16_t kPavingKind = 5;

std::uint16_t FloorTile(std::uint32_t kind, std::uint32_t variant) {
    return U16(variant * 8 + kind);
}

}  // namespace

std::vector<std::uint8_t> MakeSampleStaticObjects(bool extension) {
    const SampleSpriteSet& tiles = *FindSampleSet(extension ? "MapExt.dat" : "Tile.dat", "TILEC.EPF");
    const std::uint32_t count = extension ? kSampleExtensionStaticObjects : kSampleStaticObjects;
    StaticObjectTable table;
    for (std::uint32_t n = 0; n < count; ++n) {
        StaticObject object;
        const std::uint32_t variant = n;
        const std::uint32_t frames = static_cast<std::uint32_t>(tiles.Frames());
        // Tiles are listed from the ground up. With enough frames, object 1 becomes 4, 4, 5, 9:
        // two trunks, then foliage from its own run and the next.
        switch (n % 4) {
            case 0:  // small tree
                object.tiles = {ObjectFrame(0, variant, frames), ObjectFrame(1, variant, frames)};
                break;
            case 1:  // tall tree
                object.tiles = {ObjectFrame(0, variant, frames), ObjectFrame(0, variant, frames),
                                ObjectFrame(1, variant, frames), ObjectFrame(1, variant + 1, frames)};
                break;
            case 2:  // house
                object.tiles = {ObjectFrame(2, variant, frames), ObjectFrame(2, variant, frames),
                                ObjectFrame(3, variant, frames)};
                break;
            default:  // tower, with a gap above the wall
                object.tiles = {ObjectFrame(2, variant, frames), ObjectFrame(2, variant + 1, frames), 0,
                                ObjectFrame(3, variant, frames)};
                break;
        }
        object.attribute = static_cast<std::uint8_t>(n % 4 >= 2 ? 1 : 0);
        table.objects.push_back(std::move(object));
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    WriteStaticObjectTable(table, bytes, error);  // the table above always fits the format
    return bytes;
}

std::vector<std::uint8_t> MakeSampleMapExtensionIndex() {
    const std::uint32_t base_tiles = static_cast<std::uint32_t>(FindSampleSet("Tile.dat", "TILE.EPF")->Frames());
    // Tiles count from 0 and objects from 1, so the first extension tile id is `base_tiles`
    // itself, but the first extension object is `kSampleStaticObjects + 1`.
    MapExtensionIndex index;
    for (std::uint32_t frame = 0; frame < kSampleExtensionTileIds; ++frame)
        index.tiles[U16(base_tiles + frame)] = U16(frame);
    for (std::uint32_t object = 1; object <= kSampleExtensionStaticObjects; ++object) {
        index.objects[U16(kSampleStaticObjects + object)] = U16(object);
    }
    return WriteMapExtensionIndex(base_tiles, kSampleStaticObjects, index);
}

std::vector<MapCell> MakeSampleMapCells(const SampleMap& map) {
    const int w = map.width, h = map.height;
    const std::uint32_t base_tiles = static_cast<std::uint32_t>(FindSampleSet("Tile.dat", "TILE.EPF")->Frames());
    std::vector<MapCell> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // A 40 by 40 map gets its pond at (30, 10) with radius 5; the minimum of 2 keeps it visible on
    // tiny maps.
    const int pond_x = w * 3 / 4, pond_y = h / 4, pond_r = std::max(2, std::min(w, h) / 8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            MapCell& cell = cells[static_cast<std::size_t>(y * w + x)];
            const std::uint32_t h1 =
                SampleHash(map.number, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            // Two crossing roads, each three cells wide: with w = 40, columns 19 to 21. The pond
            // is tested first below, so water wins where they overlap, as on an 8 by 8 map.
            const bool road = std::abs(x - w / 2) <= 1 || std::abs(y - h / 2) <= 1;
            const int dx = x - pond_x, dy = y - pond_y;
            const bool pond = dx * dx + dy * dy <= pond_r * pond_r;
            const std::uint32_t ground = map.number % 3;  // the ground's colour run differs per map
            if (pond) {
                cell.tile = FloorTile(kWaterKind, ground);
                cell.blocking = 1;
            } else if (road) {
                cell.tile = FloorTile(kPavingKind, ground + h1 % 2);
            } else {
                // The hash's low two bits pick both kind and variant, giving four tiles per map:
                // for `ground` 1 these are 33, 40, 49 and 56.
                cell.tile = FloorTile(h1 % 2 ? 0 : 1, ground * 4 + h1 % 4);
            }
            // The south-west corner shows the map extension: its floor tiles and objects.
            if (x < w / 4 && y > h * 3 / 4) {
                cell.tile = U16(base_tiles + (h1 % kSampleExtensionTileIds));
                if (!road && h1 % 11 == 0) {
                    cell.object = U16(kSampleStaticObjects + 1 + h1 % kSampleExtensionStaticObjects);
                    cell.blocking = 1;
                }
            } else if (!road && !pond && x > 0 && y > 0 && h1 % 9 == 0) {
                // The hash is a multiple of 9 here, so the quotient is used to spread the choice
                // over the objects.
                cell.object = U16(1 + (h1 / 9) % kSampleStaticObjects);
                cell.blocking = 1;
            }
        }
    }
    return cells;
}
