/*
 * Turns short frame descriptions into file bytes with the data kit's writers and has the client's
 * parsers read them back. WriteKitSprites is the shared first step: MakeKitBank builds a bank from
 * its bytes, and WriteKitHdModel wraps them in a model file. A step that fails stops those after
 * it.
 */
#include "tests/support/synthetic_assets.h"

#include <algorithm>

#include "client/data/archives/dat_archive.h"
#include "common/ascii_case.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/hd_model_writer.h"
#include "tools/datakit/hd_registry_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

// Each step can be undone modulo 2^32 (the multipliers are odd), so different inputs give
// different results; only KitColour's cut to 24 bits could make two meet.
std::uint32_t Mix(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    return value ^ (value >> 16);
}

}  // namespace

std::uint32_t KitColour(std::uint32_t palette, std::uint8_t index) {
    if (index == 0) return 0;
    // Palette 1, index 2 mixes 256 + 2 + 1 = 259; with 256 numbers to a palette, neighbouring
    // palettes never share an input.
    return 0xFF000000u | (Mix(palette * 256u + index + 1u) & 0xFFFFFFu);
}

Palette KitPalette(std::uint32_t palette) {
    Palette out;
    // Entry 0 keeps the value Palette starts with.
    for (unsigned index = 1; index < 256; ++index) {
        const std::uint32_t argb = KitColour(palette, static_cast<std::uint8_t>(index));
        out.colors[index] = {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                             static_cast<std::uint8_t>(argb), 255};
    }
    return out;
}

KitSprites KitTiles(std::uint32_t count, std::uint16_t side) {
    KitSprites sprites;
    sprites.canvas_width = side;
    sprites.canvas_height = side;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The remainder keeps indices within 48..255: tile 207 gets 255 and tile 208 is 48 again,
        // so no tile uses the clear index 0.
        sprites.frames.push_back({0, 0, side, side, static_cast<std::uint8_t>(48 + i % 208), {}});
    }
    return sprites;
}

bool WriteKitSprites(const KitSprites& sprites, std::vector<std::uint8_t>& epf, std::vector<std::uint8_t>& pal,
                     std::string& error) {
    std::vector<EpfFrameSpec> specs;
    for (const KitFrame& frame : sprites.frames) {
        EpfFrameSpec spec;
        spec.left = frame.left;
        spec.top = frame.top;
        // Right and bottom are exclusive: left 2 and width 3 give 5. The sum must fit in 16 signed
        // bits.
        spec.right = static_cast<std::int16_t>(frame.left + frame.width);
        spec.bottom = static_cast<std::int16_t>(frame.top + frame.height);
        spec.indices = frame.indices;
        // Widening first keeps the product out of int, which 65535 x 65535 would overflow.
        if (spec.indices.empty()) spec.indices.assign(std::size_t{frame.width} * frame.height, frame.index);
        specs.push_back(std::move(spec));
    }
    std::vector<Palette> palettes;
    for (std::uint32_t p = 0; p < sprites.palettes; ++p) palettes.push_back(KitPalette(p));
    return WriteEpf(sprites.canvas_width, sprites.canvas_height, specs, epf, error) &&
           WritePaletteFile(palettes, sprites.ranges, pal, error);
}

bool MakeKitBank(const KitSprites& sprites, SpriteBank& bank, std::string& error) {
    std::vector<std::uint8_t> epf, pal;
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    // The parser fills palettes and ranges before they are moved into the bank; frame_palettes
    // goes there directly, not through the palette file.
    return WriteKitSprites(sprites, epf, pal, error) && ParsePaletteFile(pal, palettes, error, &ranges) &&
           BuildSpriteBank(bank, std::move(epf), std::move(palettes), sprites.frame_palettes, error, std::move(ranges));
}

bool MakeKitDnaTable(const std::vector<DnaDefinition>& definitions, DnaTable& table, std::string& error) {
    std::vector<std::uint8_t> bytes;
    return WriteDnaTable(DnaTable{definitions}, bytes, error) && ParseDnaTable(bytes, table, error);
}

bool WriteKitHdModel(const KitSprites& sprites, std::vector<HdFrame> parts,
                     const std::vector<std::vector<HdFrame>>& rows, std::vector<std::uint8_t>& bytes,
                     std::string& error) {
    KitSprites single = sprites;
    single.palettes = 1;
    // The cycle ranges are cut along with the palettes, so that one list at most remains for the
    // one palette.
    if (single.ranges.size() > 1) single.ranges.resize(1);
    HdModelFile file;
    if (!WriteKitSprites(single, file.epf, file.palette, error)) return false;
    file.part_frames = parts.empty() ? std::vector<HdFrame>(kHdSmallPartCount) : std::move(parts);
    // Rows past kHdPoseRowCount are dropped without an error.
    for (std::size_t row = 0; row < rows.size() && row < kHdPoseRowCount; ++row) file.pose_rows[row] = rows[row];
    return WriteHdModel(file, bytes, error);
}

bool MakeKitHdModel(const KitSprites& sprites, std::vector<HdFrame> parts,
                    const std::vector<std::vector<HdFrame>>& rows, HdModel& model, std::string& error) {
    std::vector<std::uint8_t> bytes;
    return WriteKitHdModel(sprites, std::move(parts), rows, bytes, error) && ParseHdm2Model(bytes, model, error);
}

bool LoadKitHdPackage(const std::filesystem::path& path, std::vector<DatArchiveFile> files, HdCharacterBank& bank,
                      std::string& error) {
    // Names are compared in lower case, so a test's own "Looks.bin" also prevents the empty one
    // from being added.
    const bool has_looks = std::any_of(files.begin(), files.end(),
                                       [](const DatArchiveFile& file) { return LowerAscii(file.name) == "looks.bin"; });
    if (!has_looks) files.push_back({"LOOKS.BIN", WriteHdLooks({})});
    return SaveDatArchive(path, files, error) && LoadHdCharacterBank(bank, path, error);
}

ArgbImage IndexPicture(std::uint32_t width, std::uint32_t height, std::int32_t left, std::int32_t top,
                       const std::vector<std::array<std::uint32_t, 3>>& spots) {
    ArgbImage picture;
    picture.width = width;
    picture.height = height;
    picture.offset_x = left;
    picture.offset_y = top;
    picture.pixels.assign(std::size_t{width} * height, 0);
    // Index 5 becomes 0xFF050505. An index must stay below 256 and a spot inside the picture, as
    // neither is checked here; a later spot replaces an earlier one on the same pixel.
    for (const auto& [x, y, index] : spots)
        picture.pixels[std::size_t{y} * width + x] = 0xFF000000u | 0x010101u * index;
    return picture;
}
