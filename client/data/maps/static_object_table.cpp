/*
 * Decodes a little-endian table of variable-length records into memory and looks objects up by
 * number. Parsing walks the bytes with one position that never passes the end, so the remaining
 * size can be subtracted without wrapping. A failure at any record also discards the records
 * already read.
 */
#include "client/data/maps/static_object_table.h"

#include <algorithm>

#include "common/byte_order.h"

namespace {

bool Fail(StaticObjectTable& table, std::string& error, std::string text) {
    table.objects.clear();
    error = std::move(text);
    return false;
}

}  // namespace

bool ParseStaticObjectTable(std::span<const std::uint8_t> bytes, StaticObjectTable& table, std::string& error) {
    table.objects.clear();
    if (bytes.size() < kStaticObjectFileHeadSize) return Fail(table, error, "SOBJ.TBL terlalu kecil.");
    const std::uint32_t count = ReadLe32(bytes.data());
    if (count == 0 || count > kMaxStaticObjects) return Fail(table, error, "Jumlah object SOBJ.TBL tidak valid.");

    std::size_t position = kStaticObjectFileHeadSize;
    // The reservation is limited by what the bytes can hold: a 20-byte file claiming 50000 objects
    // reserves room for (20 - 6) / 7 = 2.
    table.objects.reserve(std::min<std::size_t>(count, (bytes.size() - position) / kStaticObjectRecordHeadSize));
    for (std::uint32_t k = 0; k < count; ++k) {
        if (bytes.size() - position < kStaticObjectRecordHeadSize) {
            return Fail(table, error, "SOBJ.TBL terpotong pada object " + std::to_string(k) + ".");
        }
        const std::uint8_t* head = bytes.data() + position;
        // The height byte is signed, so 0x80 and above come out negative and are refused below. A
        // height of 3 needs 6 more bytes; 0 is accepted and gives an object without tiles.
        const auto height = static_cast<std::int8_t>(head[6]);
        position += kStaticObjectRecordHeadSize;
        if (height < 0 || bytes.size() - position < 2 * static_cast<std::size_t>(height)) {
            return Fail(table, error, "Tinggi object SOBJ.TBL tidak valid.");
        }
        StaticObject object;
        object.attribute = head[5];
        object.tiles.resize(static_cast<std::size_t>(height));
        for (std::uint16_t& tile : object.tiles) {
            tile = ReadLe16(bytes.data() + position);
            position += 2;
        }
        table.objects.push_back(std::move(object));
    }
    return true;
}

const StaticObject* GetStaticObject(const StaticObjectTable& table, std::uint64_t number) {
    if (number == 0 || number > table.objects.size()) return nullptr;
    // The pointer is valid until the table is parsed again or otherwise changed.
    return &table.objects[number - 1];
}
