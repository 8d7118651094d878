/*
 * Serialises small interface structures into byte vectors: a picture behind a sixteen-byte head, a
 * cursor table of fixed size, and font cells and macro texts laid end to end. Each writer works
 * alone and leaves saving the bytes to its caller.
 */
#include "tools/datakit/interface_file_writer.h"

#include "client/data/interface/rgba_page.h"
#include "common/byte_order.h"

std::vector<std::uint8_t> WriteRgbaPage(const ArgbImage& picture) {
    if (picture.pixels.size() != std::size_t{picture.width} * picture.height) return {};
    std::vector<std::uint8_t> out{'R', 'G', 'B', 'A'};
    out.reserve(kRgbaPageHeaderSize + picture.pixels.size() * 4);
    AppendLe32(out, picture.width);
    AppendLe32(out, picture.height);
    AppendLe32(out, 1);
    for (const std::uint32_t argb : picture.pixels) {
        // Pixels are packed as 0xAARRGGBB, so 0x80FF4000 is written as the bytes FF 40 00 80.
        out.push_back(static_cast<std::uint8_t>(argb >> 16));
        out.push_back(static_cast<std::uint8_t>(argb >> 8));
        out.push_back(static_cast<std::uint8_t>(argb));
        out.push_back(static_cast<std::uint8_t>(argb >> 24));
    }
    return out;
}

std::vector<std::uint8_t> WriteCursorTable(const CursorTable& table) {
    // Fields go to fixed offsets, so the gaps at 0 to 1 and 4 to 7 keep this zero fill.
    std::vector<std::uint8_t> out(kCursorTableSize, 0);
    WriteLe16(out.data() + 2, table.frame_count);
    WriteLe32(out.data() + 8, table.frame_ticks);
    WriteLe32(out.data() + 12, static_cast<std::uint32_t>(table.width));
    WriteLe32(out.data() + 16, static_cast<std::uint32_t>(table.height));
    return out;
}

std::vector<std::uint8_t> WriteDigitFont(const std::array<DigitCell, kDigitCellCount>& cells) {
    std::vector<std::uint8_t> out;
    out.reserve(kDigitCellCount * kDigitCellWidth * kDigitCellHeight);
    for (const DigitCell& cell : cells) out.insert(out.end(), cell.begin(), cell.end());
    return out;
}

std::vector<std::uint8_t> WriteWordMacroFile(const WordMacroTexts& texts, const std::string& before) {
    std::vector<std::uint8_t> out(before.begin(), before.end());
    for (const std::string& text : texts) {
        out.insert(out.end(), text.begin(), text.end());
        // The zero is the only mark between texts, so a zero inside a text would split it in two.
        out.push_back(0);
    }
    return out;
}
