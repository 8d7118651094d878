// Reads arbitrary bytes as each kind of sprite table: frame-to-palette, item and character-part tables. The
// encrypted ones also get the bytes as an already decoded table, through the data kit's encoder, so that the
// fuzzer reaches their record checks without having to break the cipher.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/sprites/sprite_tables.h"
#include "tools/datakit/table_cipher_writer.h"

namespace {

void CheckEncryptedTables(const std::vector<std::uint8_t>& bytes, std::uint64_t frames, std::uint64_t palettes) {
    std::string error;
    std::vector<std::uint16_t> icons;
    if (ParseItemTable(bytes, frames, palettes, error, icons)) {
        if (icons.size() != frames) __builtin_trap();
        for (std::uint16_t p : icons) {
            if (p >= palettes) __builtin_trap();
        }
    } else if (!icons.empty()) {
        __builtin_trap();
    }
    std::vector<std::uint64_t> first_frames, part_palettes;
    if (ParseCharacterPartTable(bytes, frames, palettes, first_frames, part_palettes, error)) {
        for (std::size_t i = 0; i < first_frames.size(); ++i) {
            if (first_frames[i] >= frames || part_palettes[i] >= palettes) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes are the bank's counts that the tables are checked against.
    const std::uint64_t frames = data[0] * 97u, palettes = data[1];
    std::span<const std::uint8_t> raw(data + 2, size - 2);
    std::string error;
    std::vector<std::uint16_t> frame_palettes;
    if (ParseFramePaletteTable(raw, frame_palettes, error)) {
        for (std::uint16_t p : frame_palettes) {
            if (p > 0x7FFF) __builtin_trap();
        }
    }
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>(raw.begin(), raw.end()), EncodeEncryptedTable(raw)}) {
        CheckEncryptedTables(bytes, frames, palettes);
    }
    return 0;
}
