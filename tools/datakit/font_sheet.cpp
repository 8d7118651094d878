/*
 * Decodes every glyph of the range once into an array indexed by character code, then paints from
 * that array twice: enlarged in a labelled grid, and as running text in the sample lines. The
 * picture's size follows from the layout constants alone, so it is the same for any accepted font.
 * The file is checked before anything is decoded or drawn, and the caller's picture is replaced
 * only at the very end, while the counts are reset at the start.
 */
#include "tools/datakit/font_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "client/data/interface/bitmap_font.h"
#include "common/byte_order.h"
#include "tools/datakit/argb_canvas.h"

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 127;
constexpr int kColumns = 16;
constexpr int kScale = 4;
constexpr int kLineScale = 3;
constexpr int kMargin = 16;
constexpr int kLabelHeight = 14;
constexpr int kGap = 12;
constexpr int kCellWidth = kBitmapFontCellWidth * kScale;
constexpr int kCellHeight = kBitmapFontCellHeight * kScale;
constexpr int kPitchX = kCellWidth + kGap;
// With a 15x16 cell at scale 4, a grid place is 60 + 12 = 72 pixels wide and 14 + 64 + 6 + 12 = 96
// high. The 6 leaves room for the advance bar, which starts 2 below the cell and is 3 high.
constexpr int kPitchY = kLabelHeight + kCellHeight + 6 + kGap;  // label, cell, advance mark

constexpr std::uint32_t kBackground = Argb(24, 26, 32);
constexpr std::uint32_t kCellBox = Argb(48, 52, 64);
constexpr std::uint32_t kInk = Argb(255, 255, 255);
constexpr std::uint32_t kLabel = Argb(150, 156, 170);
constexpr std::uint32_t kAdvance = Argb(240, 160, 40);
constexpr std::uint32_t kNoGlyph = Argb(200, 60, 60);

constexpr std::array<std::string_view, 3> kSampleLines = {
    "The quick brown fox jumps over the lazy dog.",
    "SELAMAT DATANG DI TAVRI! Pakai apa? [a-z]",
    "0123456789 +-*/=<>()[]{} @#$%^&_|~'\"`,.;:?",
};

struct Glyph {
    // Codes below the first decoded one keep this default, so looking them up paints nothing and
    // counts as a missing record.
    BitmapGlyphStatus status = BitmapGlyphStatus::NoRecord;
    std::uint16_t advance = 0;
    BitmapGlyphCell cell{};
};

void PaintGlyph(ArgbCanvas& canvas, const Glyph& glyph, int x, int y, int scale) {
    for (int row = 0; row < kBitmapFontCellHeight; ++row) {
        for (int column = 0; column < kBitmapFontCellWidth; ++column) {
            // Cell values are used as a mask: 0 leaves the background, anything else becomes a
            // square of ink `scale` pixels wide.
            if (glyph.cell[static_cast<std::size_t>(row * kBitmapFontCellWidth + column)] == 0) continue;
            canvas.FillRect(x + column * scale, y + row * scale, scale, scale, kInk);
        }
    }
}

}  // namespace

bool DrawBitmapFontSheet(std::span<const std::uint8_t> file, ArgbImage& sheet, FontSheetCounts& counts,
                         std::string& error) {
    counts = {};
    if (!IsBitmapFontLoaded(file)) {
        error = "not a bitmap font: " + std::to_string(file.size()) + " bytes, fewer than the header and table";
        return false;
    }
    // The cell size is read only after the length check above, which guarantees that the four
    // header bytes exist.
    if (ReadLe16(file.data()) != kBitmapFontCellWidth || ReadLe16(file.data() + 2) != kBitmapFontCellHeight) {
        error = "not a bitmap font: the cell is " + std::to_string(ReadLe16(file.data())) + "x" +
                std::to_string(ReadLe16(file.data() + 2)) + ", not 15x16";
        return false;
    }
    // Sized for codes 0 to 127 rather than for the 96 drawn, so that a code is its own index.
    std::array<Glyph, kLastCode + 1> glyphs{};
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        Glyph& glyph = glyphs[static_cast<std::size_t>(code)];
        glyph.status = DecodeBitmapGlyph(file, static_cast<std::uint16_t>(code), glyph.advance, glyph.cell);
        // Each comparison adds 1 or 0.
        counts.decoded += glyph.status == BitmapGlyphStatus::Decoded;
        counts.no_pixels += glyph.status == BitmapGlyphStatus::NoPixels;
        counts.no_record += glyph.status == BitmapGlyphStatus::NoRecord;
    }

    // Rounds up to whole rows: 96 codes in 16 columns give (127 - 32 + 16) / 16 = 6.
    constexpr int kRows = (kLastCode - kFirstCode + kColumns) / kColumns;
    constexpr int kLineHeight = kBitmapFontCellHeight * kLineScale + 8;
    // The last column needs no gap after it: 32 + 16 x 72 - 12 = 1172 pixels.
    const int width = 2 * kMargin + kColumns * kPitchX - kGap;
    const int grid_bottom = kMargin + kRows * kPitchY;
    const int height = grid_bottom + kMargin + static_cast<int>(kSampleLines.size()) * kLineHeight + kMargin;
    ArgbCanvas canvas(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kBackground);

    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const Glyph& glyph = glyphs[static_cast<std::size_t>(code)];
        // Codes fill the grid row by row. Code 65 is number 33, so it lands in column 1 of row 2,
        // at x = 16 + 72 = 88 and y = 16 + 192 = 208.
        const int x = kMargin + (code - kFirstCode) % kColumns * kPitchX;
        const int y = kMargin + (code - kFirstCode) / kColumns * kPitchY;
        char label[16];
        std::snprintf(label, sizeof label, "%d", code);
        canvas.Text(label, x, y, 10, kLabel);
        const int cell_y = y + kLabelHeight;
        // The box colour shows the status: a glyph that did not decode gets a red cell.
        canvas.FillRect(x, cell_y, kCellWidth, kCellHeight,
                        glyph.status == BitmapGlyphStatus::Decoded ? kCellBox : kNoGlyph);
        PaintGlyph(canvas, glyph, x, cell_y, kScale);
        // The advance as the client moves the pen: 0 and 1 both move one pixel.
        const int advance = glyph.status == BitmapGlyphStatus::NoRecord ? 0 : std::max<int>(glyph.advance, 1);
        // The bar uses the glyph's own scale, so an advance of 8 is drawn 32 pixels long. The cap
        // of 40 bounds it at 160 pixels, and a glyph without a record gets a bar of width 0.
        canvas.FillRect(x, cell_y + kCellHeight + 2, std::min(advance, 40) * kScale, 3, kAdvance);
    }

    int y = grid_bottom + kMargin;
    for (const std::string_view line : kSampleLines) {
        int pen = kMargin;
        for (const char byte : line) {
            // The mask keeps the index within the 128 entries for any byte value.
            const Glyph& glyph = glyphs[static_cast<unsigned char>(byte) & 0x7F];
            PaintGlyph(canvas, glyph, pen, y, kLineScale);
            // The pen moves in font pixels times the line scale. Here a missing record still moves
            // it by one pixel, unlike in the grid, where its bar is empty.
            pen += (glyph.status == BitmapGlyphStatus::NoRecord ? 1 : std::max<int>(glyph.advance, 1)) * kLineScale;
        }
        y += kLineHeight;
    }
    sheet = std::move(canvas.image);
    return true;
}
