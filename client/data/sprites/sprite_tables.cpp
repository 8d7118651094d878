/*
 * Parses three kinds of TBL data: plain frame-to-palette lists, item tables and character-part
 * tables. The last two are decoded first and then held to an exact size, and their records may
 * come in any order because each names the slot it fills. A number out of range or a slot named
 * twice rejects the whole table. The plain list is read more leniently, and its palette numbers
 * are not checked here.
 */
#include "client/data/sprites/sprite_tables.h"

#include "client/data/archives/table_cipher.h"
#include "common/byte_order.h"

bool ParseFramePaletteTable(std::span<const std::uint8_t> bytes, std::vector<std::uint16_t>& frame_palettes,
                            std::string& error) {
    frame_palettes.clear();
    if (bytes.size() < 4) {
        error = "File TBL palet terlalu kecil.";
        return false;
    }
    const std::uint64_t declared = ReadLe32(bytes.data());
    const std::uint64_t present = (bytes.size() - 4) / 2;
    // The smaller of the declared and the present count is used: a 10-byte file that declares 5
    // entries holds (10 - 4) / 2 = 3, so 3 are read.
    const std::size_t count = static_cast<std::size_t>(declared < present ? declared : present);
    if (count == 0) {
        error = "File TBL palet tidak mempunyai entri.";
        return false;
    }
    frame_palettes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The top bit is dropped: 0x8003 becomes palette 3.
        frame_palettes[i] = static_cast<std::uint16_t>(ReadLe16(bytes.data() + 4 + 2 * i) & 0x7FFF);
    }
    return true;
}

bool ParseItemTable(std::span<const std::uint8_t> stored, std::uint64_t icon_count, std::uint64_t palette_count,
                    std::string& error, std::vector<std::uint16_t>& icon_palettes) {
    icon_palettes.clear();
    std::vector<std::uint8_t> table;
    if (!DecodeEncryptedTable(stored, table, error)) return false;
    if (table.size() < 4) {
        error = "Item.tbl hasil decode terlalu kecil.";
        return false;
    }
    const std::uint64_t count = ReadLe32(table.data());
    // The size must match exactly, so 3 records need 4 + 60 = 64 bytes. The count is 64 bits wide,
    // which keeps the product from wrapping.
    if (count == 0 || count > icon_count || table.size() != 4 + 20 * count) {
        error = "Item.tbl tidak mempunyai jumlah record yang valid.";
        return false;
    }
    // There may be fewer records than icons; icons that no record names keep palette 0.
    icon_palettes.assign(static_cast<std::size_t>(icon_count), 0);
    std::vector<bool> named(static_cast<std::size_t>(icon_count), false);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = table.data() + 4 + 20 * i;
        const std::uint32_t icon = ReadLe32(record);
        const std::uint32_t palette = ReadLe32(record + 4);
        // The range test on `icon` comes first, since it guards the index into `named`.
        if (icon >= icon_count || palette >= palette_count || named[icon]) {
            error = "Record Item.tbl menunjuk ikon atau palet di luar batas.";
            icon_palettes.clear();
            return false;
        }
        named[icon] = true;
        // Palette numbers fit 16 bits as long as the count comes from ParsePaletteFile, which
        // yields at most 65536 palettes.
        icon_palettes[icon] = static_cast<std::uint16_t>(palette);
    }
    return true;
}

bool ParseCharacterPartTable(std::span<const std::uint8_t> stored, std::uint64_t frame_count,
                             std::uint64_t palette_count, std::vector<std::uint64_t>& first_frames,
                             std::vector<std::uint64_t>& palettes, std::string& error) {
    std::vector<std::uint8_t> table;
    if (!DecodeTableBlocks(stored, GetTableKey(), table)) {
        error = "TBL part karakter terenkripsi mempunyai ukuran tidak valid.";
        return false;
    }
    const std::uint64_t looks = ReadLe32(table.data());
    // Checked before the vectors are sized, so a large declared count cannot allocate more than
    // the decoded table backs up. 3 looks need 4 + 36 = 40 bytes.
    if (looks == 0 || table.size() != 4 + 12 * looks) {
        error = "Isi TBL part karakter tidak mempunyai jumlah record yang valid.";
        return false;
    }
    first_frames.assign(static_cast<std::size_t>(looks), 0);
    palettes.assign(static_cast<std::size_t>(looks), 0);
    std::vector<bool> seen(static_cast<std::size_t>(looks), false);
    for (std::size_t i = 0; i < looks; ++i) {
        const std::uint8_t* record = table.data() + 4 + 12 * i;
        const std::uint32_t look = ReadLe32(record);
        const std::uint32_t palette = ReadLe32(record + 4);
        const std::uint32_t first_frame = ReadLe32(record + 8);
        // `look` is compared with `looks` before it indexes `seen`. On a failure the outputs keep
        // what was filled so far, so they are to be used only after true.
        if (look >= looks || palette >= palette_count || first_frame >= frame_count || seen[look]) {
            error = "Record TBL part karakter menunjuk look/frame/palette di luar batas.";
            return false;
        }
        seen[look] = true;
        // A record of 1, 4, 24 gives look 1 palette 4 and first frame 24, wherever it stands in
        // the table.
        first_frames[look] = first_frame;
        palettes[look] = palette;
    }
    // L records naming L different looks below L leave no look unnamed.
    return true;
}
