/*
 * Encodes glyph bitmaps into a font file and draws a sample set of glyphs to feed it. For each
 * glyph the writer finds the painted box, turns the box's rows into runs and appends a record,
 * noting where that record will lie in the finished file. The header and offset table are put in
 * front only at the end, when the offsets are known. The sample glyphs come from FreeType stamps,
 * apart from one marker shape drawn by hand.
 */
#include "tools/datakit/bitmap_font_writer.h"

#include <algorithm>
#include <cstdlib>

#include "common/byte_order.h"
#include "tools/datakit/text_stamp.h"

namespace {

constexpr std::int32_t kGlyphPixels = 12;
constexpr std::int32_t kBaselineRow = 12;
constexpr char32_t kMarkerCode = 31;

// Bottom and right are exclusive. The defaults describe the one-pixel box that stands for a blank
// glyph.
struct Box {
    std::size_t top = 0, left = 0, bottom = 1, right = 1;
    bool any = false;
};

Box PaintedBox(const BitmapFontGlyph& glyph) {
    // Starts inside out, with the minimums at the cell size and the maximums at zero, so the first
    // painted pixel sets all four edges.
    Box box{kEftCellHeight, kEftCellWidth, 0, 0, false};
    for (std::size_t y = 0; y < kEftCellHeight; ++y) {
        for (std::size_t x = 0; x < kEftCellWidth; ++x) {
            if (!glyph.painted[y * kEftCellWidth + x]) continue;
            box.any = true;
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
            box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
        }
    }
    return box.any ? box : Box{};
}

// Each row starts at the box's left column: a byte below 0x80 skips that many columns, one with the high bit set
// paints (byte & 0x7F) columns, and 0 ends the row.
std::vector<std::uint8_t> EncodeRuns(const BitmapFontGlyph& glyph, const Box& box) {
    std::vector<std::uint8_t> runs;
    if (!box.any) return runs;
    for (std::size_t y = box.top; y < box.bottom; ++y) {
        std::size_t x = box.left;
        while (x < box.right) {
            const bool paint = glyph.painted[y * kEftCellWidth + x];
            std::size_t end = x;
            while (end < box.right && glyph.painted[y * kEftCellWidth + end] == paint) ++end;
            // A gap that reaches the right edge is not written, because the row end implies it. In
            // a box from column 2 to 9 with columns 4 to 6 painted, the row becomes 2, 0x83, 0.
            // Runs are at most 15 long, so the length never touches the high bit.
            if (paint) {
                runs.push_back(static_cast<std::uint8_t>(0x80 | (end - x)));
            } else if (end < box.right) {
                runs.push_back(static_cast<std::uint8_t>(end - x));
            }
            x = end;
        }
        // Cannot be mistaken for a skip, as each run covers at least one column.
        runs.push_back(0);
    }
    return runs;
}

}  // namespace

std::vector<std::uint8_t> WriteBitmapFont(const BitmapFontGlyphs& glyphs) {
    std::vector<std::uint8_t> records;
    std::vector<std::uint32_t> offsets(kEftCodes);
    // Offsets count from the start of the file, so they include the 4-byte header and the table:
    // the first record lies at 4 + 4 * 65536 = 262148.
    const std::size_t table_end = 4 + 4 * kEftCodes;
    for (std::size_t code = 0; code < kEftGlyphs; ++code) {
        offsets[code] = static_cast<std::uint32_t>(table_end + records.size());
        const BitmapFontGlyph& glyph = glyphs[code];
        const Box box = PaintedBox(glyph);
        const std::vector<std::uint8_t> runs = EncodeRuns(glyph, box);
        // Five 16-bit fields and the 32-bit run length make a 14-byte record head; a blank glyph
        // consists of that alone.
        AppendLe16(records, glyph.advance);
        AppendLe16(records, static_cast<std::uint16_t>(box.top));
        AppendLe16(records, static_cast<std::uint16_t>(box.left));
        AppendLe16(records, static_cast<std::uint16_t>(box.bottom));
        AppendLe16(records, static_cast<std::uint16_t>(box.right));
        AppendLe32(records, static_cast<std::uint32_t>(runs.size()));
        records.insert(records.end(), runs.begin(), runs.end());
    }
    const auto file_end = static_cast<std::uint32_t>(table_end + records.size());
    // Has to wait until all records are in, since only then is the file's end known.
    std::fill(offsets.begin() + kEftGlyphs, offsets.end(), file_end);

    std::vector<std::uint8_t> out;
    out.reserve(file_end);
    AppendLe16(out, static_cast<std::uint16_t>(kEftCellWidth));
    AppendLe16(out, static_cast<std::uint16_t>(kEftCellHeight));
    for (const std::uint32_t offset : offsets) AppendLe32(out, offset);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

bool DrawSampleBitmapFontGlyphs(BitmapFontGlyphs& glyphs, std::string& error) {
    glyphs = BitmapFontGlyphs{};
    for (char32_t code = 0; code < kEftGlyphs; ++code) {
        BitmapFontGlyph& glyph = glyphs[code];
        glyph.advance = 4;  // control codes and DEL paint nothing but still move the pen
        if (code == kMarkerCode) {
            // The group marker over a player: a diamond in the middle of a full-width cell.
            glyph.advance = static_cast<std::uint16_t>(kEftCellWidth);
            for (std::int32_t row = 0; row < 9; ++row) {
                // The half width goes from 0 up to 4 and back: row 0 paints column 7 only, row 4
                // paints columns 3 to 11. The shape sits in cell rows 3 to 11.
                const std::int32_t half = 4 - std::abs(row - 4);
                for (std::int32_t column = 7 - half; column <= 7 + half; ++column) {
                    glyph
                        .painted[static_cast<std::size_t>(row + 3) * kEftCellWidth + static_cast<std::size_t>(column)] =
                        true;
                }
            }
            continue;
        }
        if (code < 32 || code > 126) continue;
        StampGlyph stamp;
        // A failure here leaves the glyphs drawn so far in place, so the set is complete only when
        // the call returns true.
        if (!StampCharacter(code, kGlyphPixels, StampFace::Regular, true, stamp)) {
            error = "FreeType cannot draw character " + std::to_string(static_cast<unsigned>(code));
            return false;
        }
        // Keeps the pen moving by at least one pixel and by no more than the cell width.
        glyph.advance = static_cast<std::uint16_t>(std::clamp(stamp.advance, 1, 15));
        // A glyph that would start left of the pen is moved right to column 0 instead of losing
        // its first columns.
        const std::int32_t left = std::max(stamp.left, 0);
        for (std::int32_t y = 0; y < stamp.height; ++y) {
            // The stamp's top counts rows above the baseline: with a top of 9 the glyph starts in
            // row 12 - 9 = 3. Rows and columns outside the cell are dropped.
            const std::int32_t row = kBaselineRow - stamp.top + y;
            if (row < 0 || row >= static_cast<std::int32_t>(kEftCellHeight)) continue;
            for (std::int32_t x = 0; x < stamp.width; ++x) {
                const std::int32_t column = left + x;
                if (column >= static_cast<std::int32_t>(kEftCellWidth)) continue;
                if (stamp.coverage[static_cast<std::size_t>(y * stamp.width + x)] != 0) {
                    glyph.painted[static_cast<std::size_t>(row) * kEftCellWidth + static_cast<std::size_t>(column)] =
                        true;
                }
            }
        }
    }
    return true;
}
