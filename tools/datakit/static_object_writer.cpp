/*
 * Serialises map objects as a 6-byte file head and then, per object, a 7-byte head and its 16-bit
 * tiles.
 */
#include "tools/datakit/static_object_writer.h"

#include "common/byte_order.h"

bool WriteStaticObjectTable(const StaticObjectTable& table, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    AppendLe32(out, static_cast<std::uint32_t>(table.objects.size()));
    AppendLe16(out, 0);
    for (std::size_t k = 0; k < table.objects.size(); ++k) {
        const StaticObject& object = table.objects[k];
        if (object.tiles.size() > 127) {
            // Objects are numbered from 1 in the message.
            error = "object " + std::to_string(k + 1) + " has more than 127 tiles";
            return false;
        }
        // An object of 3 tiles takes 7 + 3 * 2 = 13 bytes.
        out.insert(out.end(), {0, 0, 0, 0, 0, object.attribute, static_cast<std::uint8_t>(object.tiles.size())});
        for (std::uint16_t tile : object.tiles) AppendLe16(out, tile);
    }
    return true;
}
