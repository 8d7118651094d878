/*
 * Lays out the sprite tables as a 32-bit record count followed by records of fixed size. The frame
 * palette table is returned in plain form. The item and character-part tables are built plain
 * first and then pass whole, count included, through EncodeEncryptedTable.
 */
#include "tools/datakit/sprite_table_writer.h"

#include "common/byte_order.h"
#include "tools/datakit/table_cipher_writer.h"

std::vector<std::uint8_t> WriteFramePaletteTable(const std::vector<std::uint16_t>& frame_palettes) {
    std::vector<std::uint8_t> out;
    AppendLe32(out, static_cast<std::uint32_t>(frame_palettes.size()));
    for (std::uint16_t palette : frame_palettes) AppendLe16(out, palette);
    return out;
}

std::vector<std::uint8_t> WriteItemTable(const std::vector<ItemTableRecord>& records) {
    std::vector<std::uint8_t> table;
    AppendLe32(table, static_cast<std::uint32_t>(records.size()));
    for (const ItemTableRecord& record : records) {
        AppendLe32(table, record.icon);
        AppendLe32(table, record.palette);
        // Brings the record to 20 bytes: 4 for the icon, 4 for the palette and these 12.
        table.resize(table.size() + 12, 0);
    }
    return EncodeEncryptedTable(table);
}

std::vector<std::uint8_t> WriteCharacterPartTable(const std::vector<CharacterPartRecord>& records) {
    std::vector<std::uint8_t> table;
    AppendLe32(table, static_cast<std::uint32_t>(records.size()));
    for (const CharacterPartRecord& record : records) {
        AppendLe32(table, record.look);
        AppendLe32(table, record.palette);
        AppendLe32(table, record.first_frame);
    }
    return EncodeEncryptedTable(table);
}

std::vector<std::uint8_t> WriteCharacterPartTableOf(const CharacterPartTable& table) {
    std::vector<CharacterPartRecord> records;
    for (std::size_t look = 0; look < table.first_frames.size(); ++look) {
        // The index itself becomes the stored look number; `palettes` must be at least as long as
        // `first_frames`, since both are read at the same index.
        records.push_back({static_cast<std::uint32_t>(look), static_cast<std::uint32_t>(table.palettes[look]),
                           static_cast<std::uint32_t>(table.first_frames[look])});
    }
    return WriteCharacterPartTable(records);
}
