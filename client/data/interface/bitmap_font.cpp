/*
 * Looks up glyph records through the file's offset table, either for the advance alone or to
 * unpack the pixels. Both readers check that the font is loaded before RecordOffset touches the
 * table, and check the offset before touching the record.
 */
#include "client/data/interface/bitmap_font.h"

#include <algorithm>

#include "common/byte_order.h"

namespace {

// The caller must have checked the file size and keep code below 65536. Code 65 has its offset at
// byte 4 + 4 x 65 = 264.
std::uint64_t RecordOffset(std::span<const std::uint8_t> file, std::size_t code) {
    return ReadLe32(file.data() + 4 + 4 * code);
}

}  // namespace

std::int32_t ReadBitmapGlyphAdvance(std::span<const std::uint8_t> file, std::uint16_t code) {
    if (!IsBitmapFontLoaded(file)) return 0;
    const std::uint64_t offset = RecordOffset(file, code);
    if (offset + 2 > file.size()) return 0;
    return std::max<std::int32_t>(ReadLe16(file.data() + offset), 1);
}

BitmapGlyphStatus DecodeBitmapGlyph(std::span<const std::uint8_t> file, std::uint16_t code, std::uint16_t& advance,
                                    BitmapGlyphCell& cell) {
    advance = 0;
    cell.fill(0);
    // The last code has no next offset in the table; the client never reads it.
    if (!IsBitmapFontLoaded(file) || code + std::size_t{1} >= kBitmapFontCodes) return BitmapGlyphStatus::NoRecord;
    const std::uint64_t offset = RecordOffset(file, code);
    const std::uint64_t next = RecordOffset(file, code + std::size_t{1});
    // The next code's offset serves as the end of this record.
    if (offset + kBitmapGlyphRecordHead > next || next > file.size()) return BitmapGlyphStatus::NoRecord;

    const std::uint8_t* record = file.data() + offset;
    advance = ReadLe16(record);
    const std::uint32_t top = ReadLe16(record + 2);
    const std::uint32_t left = ReadLe16(record + 4);
    const std::uint32_t bottom = ReadLe16(record + 6);
    const std::uint32_t right = ReadLe16(record + 8);
    const std::uint64_t length = ReadLe32(record + 10);
    if (top >= bottom || left >= right || bottom > kBitmapFontCellHeight || right > kBitmapFontCellWidth ||
        offset + kBitmapGlyphRecordHead + length > next) {
        return BitmapGlyphStatus::NoPixels;
    }

    const std::uint8_t* runs = record + kBitmapGlyphRecordHead;
    std::uint32_t row = top;
    std::uint32_t column = left;
    // With left 3 and right 10, the bytes 2, 0x83, 0 skip to column 5, paint columns 5 to 7 and go
    // to the next row.
    for (std::uint64_t i = 0; i < length && row < bottom; ++i) {
        const std::uint8_t run = runs[i];
        if (run == 0) {
            ++row;
            column = left;
        } else if ((run & 0x80) != 0) {
            // Clamping to the box keeps writes inside the cell. 0x80 paints nothing and does not
            // end the row.
            const std::uint32_t end = std::min<std::uint32_t>(column + (run & 0x7Fu), right);
            for (; column < end; ++column) cell[row * kBitmapFontCellWidth + column] = 1;
        } else {
            column = std::min<std::uint32_t>(column + run, right);
        }
    }
    return BitmapGlyphStatus::Decoded;
}
