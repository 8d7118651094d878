/*
 * Builds the bytes of a map extension index: a four-character magic, four 32-bit numbers, then
 * records of two 16-bit fields. The overload that takes an index flattens its two maps into sorted
 * lists and hands them to the overload that takes lists, which does all the writing.
 */
#include "tools/datakit/map_extension_writer.h"

#include <algorithm>

#include "common/byte_order.h"

namespace {

// Sorting makes the bytes independent of the order in which the map yields its entries, so equal
// maps give equal files.
std::vector<ExtensionIdRecord> SortedRecords(const ExtensionIdMap& map) {
    std::vector<ExtensionIdRecord> records;
    records.reserve(map.size());
    for (const auto& [number, value] : map) records.push_back({number, value});
    std::sort(records.begin(), records.end(),
              [](const ExtensionIdRecord& a, const ExtensionIdRecord& b) { return a.number < b.number; });
    return records;
}

}  // namespace

std::vector<std::uint8_t> WriteMapExtensionIndex(std::uint32_t base_tile_frames, std::uint32_t base_objects,
                                                 const std::vector<ExtensionIdRecord>& tiles,
                                                 const std::vector<ExtensionIdRecord>& objects) {
    std::vector<std::uint8_t> out = {'T', 'M', 'X', '1'};
    out.reserve(kMapExtensionHeadSize + kMapExtensionRecordSize * (tiles.size() + objects.size()));
    AppendLe32(out, base_tile_frames);
    AppendLe32(out, base_objects);
    // Records carry no mark of their kind, so only these two lengths tell tiles from objects: with
    // 2 tiles and 1 object, the third record is the object.
    AppendLe32(out, static_cast<std::uint32_t>(tiles.size()));
    AppendLe32(out, static_cast<std::uint32_t>(objects.size()));
    for (const std::vector<ExtensionIdRecord>* records : {&tiles, &objects}) {
        for (const ExtensionIdRecord& record : *records) {
            AppendLe16(out, record.number);
            AppendLe16(out, record.value);
        }
    }
    return out;
}

std::vector<std::uint8_t> WriteMapExtensionIndex(std::uint32_t base_tile_frames, std::uint32_t base_objects,
                                                 const MapExtensionIndex& index) {
    return WriteMapExtensionIndex(base_tile_frames, base_objects, SortedRecords(index.tiles),
                                  SortedRecords(index.objects));
}
