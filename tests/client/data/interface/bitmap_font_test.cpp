/*
 * Builds small font files in memory and checks how glyphs are decoded from them and how their
 * advance is measured. Decoding finds a record through the offset table, checks its box and run
 * length, and then paints the runs into a fixed cell of 16 rows by 15 columns. The status
 * separates a missing record, which gives advance 0, from a record whose pixels cannot be used,
 * which still gives its advance. Measuring takes a shorter path that needs only the two advance
 * bytes.
 */
#include "client/data/interface/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bitmap_font_file.h"

namespace {

constexpr std::uint16_t kCode = 'A';

// The painted rows of a cell as text ('#' painted), from the first row down to the last painted one.
std::vector<std::string> PaintedRows(const BitmapGlyphCell& cell) {
    // Unpainted rows at the top are kept, so the expected text also shows where the glyph starts;
    // only those after the last painted row are dropped.
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < kBitmapFontCellHeight; ++row) {
        std::string text;
        for (std::size_t column = 0; column < kBitmapFontCellWidth; ++column) {
            text += cell[row * kBitmapFontCellWidth + column] != 0 ? '#' : '.';
        }
        rows.push_back(text);
    }
    while (!rows.empty() && rows.back().find('#') == std::string::npos) rows.pop_back();
    return rows;
}

struct RunCase {
    const char* what;
    GlyphRecordSpec spec;
    std::vector<std::string> rows;
};

TEST(BitmapFontGlyph, RunsPaintSkipAndEndRowsWithinTheBox) {
    // The numbers of a spec are advance, top, left, bottom and right, with bottom and right
    // exclusive. A run byte with the high bit set paints as many pixels as its low seven bits say,
    // a smaller nonzero byte skips that many, and 0 ends the row. In the first case 0x02 moves
    // from column 10 to 12, and 0x85 asks for five pixels but gets only columns 12 to 14.
    const RunCase cases[] = {
        {"a paint at column 12 stops at right 15", {7, 0, 10, 1, 15, {0x02, 0x85}, {}}, {"............###"}},
        {"0 ends the row; the next row starts at left again",
         {7, 1, 1, 3, 6, {0x82, 0x00, 0x01, 0x81}, {}},
         {"...............", ".##............", "..#............"}},
        {"a skip past right leaves the rest of the row unpainted",
         {7, 0, 0, 2, 4, {0x05, 0x83, 0x00, 0x81}, {}},
         {"...............", "#.............."}},
        {"run data that ends early ends the glyph", {7, 0, 0, 16, 15, {0x83}, {}}, {"###............"}},
        {"the bottom row ends decoding before the data does",
         {7, 0, 0, 1, 15, {0x81, 0x00, 0x81, 0x00, 0x81}, {}},
         {"#.............."}},
    };
    for (const RunCase& c : cases) {
        const std::vector<std::uint8_t> file = MakeOneGlyphFont(kCode, c.spec);
        std::uint16_t advance = 0;
        BitmapGlyphCell cell;
        ASSERT_EQ(DecodeBitmapGlyph(file, kCode, advance, cell), BitmapGlyphStatus::Decoded) << c.what;
        EXPECT_EQ(advance, 7) << c.what;
        EXPECT_EQ(PaintedRows(cell), c.rows) << c.what;
    }

    // Paint bytes fill whole rows of the widest box.
    GlyphRecordSpec full{9, 0, 0, 16, 15, {}, {}};
    // 0x8F paints 15 pixels, the full width, and 0x00 moves on to the next of the 16 rows.
    for (int row = 0; row < 16; ++row) full.runs.insert(full.runs.end(), {0x8F, 0x00});
    std::uint16_t advance = 0;
    BitmapGlyphCell cell;
    ASSERT_EQ(DecodeBitmapGlyph(MakeOneGlyphFont(kCode, full), kCode, advance, cell), BitmapGlyphStatus::Decoded);
    EXPECT_EQ(PaintedRows(cell), std::vector<std::string>(16, std::string(15, '#')));
}

TEST(BitmapFontGlyph, InvalidBoxesKeepTheAdvanceButPaintNothing) {
    // The last field replaces the stored run length when it is given. With 0xFFFFFFF8 and the
    // 14-byte record head, a 32-bit sum would come out as offset + 6, which looks as if it ended
    // inside the record.
    const std::pair<const char*, GlyphRecordSpec> cases[] = {
        {"top = bottom", {5, 4, 0, 4, 15, {0x81}, {}}},
        {"left = right", {5, 0, 6, 16, 6, {0x81}, {}}},
        {"bottom past 16", {5, 0, 0, 17, 15, {0x81}, {}}},
        {"right past 15", {5, 0, 0, 16, 16, {0x81}, {}}},
        {"run data past the next record", {5, 0, 0, 16, 15, {0x81}, 2u}},
        // 32-bit sums of offset, head and length wrap to a small number here.
        {"run length that wraps in 32 bits", {5, 0, 0, 16, 15, {0x81}, 0xFFFFFFF8u}},
    };
    for (const auto& [what, spec] : cases) {
        std::uint16_t advance = 0;
        BitmapGlyphCell cell;
        // The cell is painted full beforehand, so an empty result proves that the decoder clears
        // it even when there is nothing to draw.
        cell.fill(1);
        EXPECT_EQ(DecodeBitmapGlyph(MakeOneGlyphFont(kCode, spec), kCode, advance, cell), BitmapGlyphStatus::NoPixels)
            << what;
        EXPECT_EQ(advance, 5) << what;
        EXPECT_EQ(PaintedRows(cell), std::vector<std::string>{}) << what;
    }
}

TEST(BitmapFontGlyph, RecordsOutsideTheFileAreNotRead) {
    std::vector<std::uint8_t> file = MakeOneGlyphFont(kCode, {5, 0, 0, 16, 15, {0x81}, {}});
    // The offset table starts at byte 4 with one 32-bit entry per code, and the entry of the
    // following code marks where a record ends. For 'A', code 65, the entry is at byte 264.
    const std::uint32_t start = ReadLe32(file.data() + 4 + 4 * kCode);
    const auto size = static_cast<std::uint32_t>(file.size());
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {start, start + 13},         // shorter than the record head
        {start, size + 1},           // the next record lies past the end
        {0xFFFFFFF8u, start + 15},   // offset + 14 wraps in 32 bits to below the next offset
        {start + 20, start},         // next before this one
        {0xFFFFFFFFu, 0xFFFFFFFFu},  // both far outside
    };
    for (const auto& [offset, next] : cases) {
        WriteLe32(file.data() + 4 + 4 * kCode, offset);
        WriteLe32(file.data() + 4 + 4 * (kCode + 1), next);
        // 99 is a marker: a missing record must set the advance to 0, not leave it untouched.
        std::uint16_t advance = 99;
        BitmapGlyphCell cell;
        EXPECT_EQ(DecodeBitmapGlyph(file, kCode, advance, cell), BitmapGlyphStatus::NoRecord) << offset << " " << next;
        EXPECT_EQ(advance, 0);
    }

    // A file one byte short of the table is not loaded at all.
    file = MakeOneGlyphFont(kCode, {5, 0, 0, 16, 15, {0x81}, {}});
    file.resize(kBitmapFontTableEnd - 1);
    std::uint16_t advance = 0;
    BitmapGlyphCell cell;
    EXPECT_EQ(DecodeBitmapGlyph(file, kCode, advance, cell), BitmapGlyphStatus::NoRecord);
    EXPECT_EQ(ReadBitmapGlyphAdvance(file, kCode), 0);
}

TEST(BitmapFontGlyph, MeasuringReadsOnlyTheAdvance) {
    std::vector<std::uint8_t> file = MakeBitmapFontFile({{'A', 0}, {'B', 9}});
    // A stored advance of 0 is measured as 1, so 0 is left to mean that there is no readable
    // record.
    EXPECT_EQ(ReadBitmapGlyphAdvance(file, 'A'), 1) << "advance 0 counts 1";
    EXPECT_EQ(ReadBitmapGlyphAdvance(file, 'B'), 9);
    EXPECT_EQ(ReadBitmapGlyphAdvance(file, 'C'), 0) << "outside the file";
    // Only the advance's two bytes need to lie inside the file.
    const auto size = static_cast<std::uint32_t>(file.size());
    // Only two bytes remain at this offset, far too few for the 14-byte head that decoding needs,
    // yet measuring succeeds. One byte further on, the advance itself would cross the end of the
    // file and the result is 0.
    WriteLe32(file.data() + 4 + 4 * 'C', size - 2);
    EXPECT_EQ(ReadBitmapGlyphAdvance(file, 'C'), std::max<std::int32_t>(ReadLe16(file.data() + size - 2), 1));
    WriteLe32(file.data() + 4 + 4 * 'C', size - 1);
    EXPECT_EQ(ReadBitmapGlyphAdvance(file, 'C'), 0);
}

}  // namespace
