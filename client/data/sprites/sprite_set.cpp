/*
 * Reads the entries of a sprite set from the archive, parses palettes and tables, and hands the
 * results to BuildSpriteBank. Each loader stops at the first failure, and an entry that comes back
 * empty counts as one. Parser messages are collected in a local `text` and put behind the entry's
 * name in `error`. The order of steps matters because the bank takes the buffers over: sizes
 * needed from them are read before the move, or from the bank afterwards.
 */
#include "client/data/sprites/sprite_set.h"

#include "common/byte_order.h"

namespace {

// Poses every look of a character part needs; the bow adapter body has only the eight bow poses.
std::uint64_t MinimumPosesPerLook(const std::string& base_name) {
    return base_name == "BOWBODY" ? 8 : 12;
}

// Reads the palettes of a PAL entry; the error names the entry.
bool ParsePalettesOf(const std::vector<std::uint8_t>& bytes, const std::string& shown_name,
                     std::vector<Palette>& palettes, std::vector<PaletteCycleRanges>& ranges, std::string& error) {
    std::string text;
    if (ParsePaletteFile(bytes, palettes, text, &ranges)) return true;
    error = shown_name + ": " + text;
    return false;
}

}  // namespace

bool LoadSpriteSet(const DatArchive& archive, const std::string& base_name, SpriteBank& bank, std::string& error,
                   std::uint64_t* poses_per_look, std::uint64_t* look_count, CharacterPartTable* part_table) {
    // Asking for any one of the optional outputs is enough to have the TBL read as a
    // character-part table.
    const bool character_mode = poses_per_look || look_count || part_table;
    std::vector<std::uint8_t> epf = ReadDatEntry(archive, base_name + ".EPF", error);
    if (epf.empty()) return false;
    std::vector<std::uint8_t> pal = ReadDatEntry(archive, base_name + ".PAL", error);
    if (pal.empty()) return false;
    std::vector<std::uint8_t> tbl = ReadDatEntry(archive, base_name + ".TBL", error);
    if (tbl.empty()) return false;

    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    if (!ParsePalettesOf(pal, base_name + ".PAL", palettes, ranges, error)) return false;

    std::string text;
    std::vector<std::uint16_t> frame_palettes;
    // Skipped for character parts, whose bank therefore gets an empty frame-to-palette table;
    // their palettes are listed per look in the part table.
    if (!character_mode && !ParseFramePaletteTable(tbl, frame_palettes, text)) {
        error = base_name + ".TBL: " + text;
        return false;
    }
    if (!BuildSpriteBank(bank, std::move(epf), std::move(palettes), std::move(frame_palettes), text,
                         std::move(ranges))) {
        error = base_name + ".EPF: " + text;
        return false;
    }
    if (!character_mode) return true;

    CharacterPartTable table;
    // Has to follow the build, because records are checked against the bank's frame and palette
    // counts. The bank is already filled here, so its contents do not show whether the load
    // succeeded; only the return value does.
    if (!ParseCharacterPartTable(tbl, bank.frame_count, bank.palettes.size(), table.first_frames, table.palettes,
                                 text)) {
        error = base_name + ".TBL: " + text;
        return false;
    }
    const std::uint64_t looks = table.first_frames.size();
    // Whole poses only: 100 frames over 8 looks give 12, and the 4 left over are ignored. The
    // parser rejects a table with 0 looks, so the division is defined.
    const std::uint64_t poses = bank.frame_count / looks;
    if (poses < MinimumPosesPerLook(base_name)) {
        error = base_name + ".EPF/TBL mempunyai jumlah frame yang tidak cocok.";
        return false;
    }
    // Outputs are written only after every check, so a failed load leaves the caller's values as
    // they were.
    if (poses_per_look) *poses_per_look = poses;
    if (look_count) *look_count = looks;
    if (part_table) *part_table = std::move(table);
    return true;
}

bool LoadEpfPalBank(const DatArchive& archive, const std::string& epf_name, const std::string& pal_name,
                    SpriteBank& bank, std::string& error) {
    std::vector<std::uint8_t> epf = ReadDatEntry(archive, epf_name, error);
    if (epf.empty()) return false;
    std::vector<std::uint8_t> pal = ReadDatEntry(archive, pal_name, error);
    if (pal.empty()) return false;
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    if (!ParsePalettesOf(pal, pal_name, palettes, ranges, error)) return false;
    std::string text;
    // The empty table makes GetBankFramePalette return 0 for every frame.
    if (!BuildSpriteBank(bank, std::move(epf), std::move(palettes), {}, text, std::move(ranges))) {
        error = epf_name + ": " + text;
        return false;
    }
    return true;
}

bool LoadItemBank(const DatArchive& archive, SpriteBank& bank, std::string& error) {
    std::vector<std::uint8_t> epf = ReadDatEntry(archive, "Item.epf", error);
    if (epf.empty()) return false;
    std::vector<std::uint8_t> pal = ReadDatEntry(archive, "Item.pal", error);
    if (pal.empty()) return false;
    std::vector<std::uint8_t> tbl = ReadDatEntry(archive, "Item.tbl", error);
    if (tbl.empty()) return false;
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    if (!ParsePalettesOf(pal, "Item.pal", palettes, ranges, error)) return false;
    // Taken from the first two bytes of the EPF, before the bank takes them over. A file too short
    // for that gives 0, with which ParseItemTable accepts no table.
    const std::uint64_t icon_count = epf.size() >= 2 ? ReadLe16(epf.data()) : 0;
    std::string text;
    std::vector<std::uint16_t> icon_palettes;
    // Runs before the build because it needs the palette count, and `palettes` is moved into the
    // bank below.
    if (!ParseItemTable(tbl, icon_count, palettes.size(), text, icon_palettes)) {
        error = "Item.tbl: " + text;
        return false;
    }
    // The icon number serves as the frame number, so GetBankFramePalette gives an icon's palette.
    if (!BuildSpriteBank(bank, std::move(epf), std::move(palettes), std::move(icon_palettes), text,
                         std::move(ranges))) {
        error = "Item.epf: " + text;
        return false;
    }
    return true;
}
