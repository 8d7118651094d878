// The interface files' writers against their readers, the bitmap font against the client's glyph decoder and
// measuring, and the data kit's interface-assets and draw-font commands run on the build's sample install as a
// person would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <stb/stb_image.h>

#include "client/data/interface/bitmap_font.h"
#include "client/data/interface/cursor_table.h"
#include "client/data/interface/rgba_page.h"
#include "client/data/interface/word_macro_file.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "platform/fs.h"
#include "tests/support/build_folders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/bitmap_font_writer.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/interface_file_writer.h"
#include "tools/datakit/team_pages.h"

namespace {

namespace fs = std::filesystem;

TEST(InterfaceWriters, RgbaPageRoundTrips) {
    std::mt19937 random(7);
    ArgbImage page;
    page.width = 704;
    page.height = 480;
    page.pixels.resize(704 * 480);
    // All 32 bits are random, alpha included, so colours under a low alpha must also come back
    // unchanged.
    for (std::uint32_t& pixel : page.pixels) pixel = static_cast<std::uint32_t>(random());
    const std::vector<std::uint8_t> bytes = WriteRgbaPage(page);
    // A header of 16 bytes, then 4 bytes for each of the 337920 pixels: 1351696 in all.
    ASSERT_EQ(bytes.size(), 16u + 704u * 480u * 4u);
    ArgbImage read;
    std::string error;
    ASSERT_TRUE(ParseRgbaPage(bytes, "LOGNEW.RGBA", RgbaPageSize::Frame, read, error)) << error;
    EXPECT_EQ(read.pixels, page.pixels);

    page.height = 1;  // inconsistent: the pixels are those of 480 rows
    EXPECT_TRUE(WriteRgbaPage(page).empty());
}

TEST(InterfaceWriters, CursorTableRoundTrips) {
    // Four different numbers, so that two swapped fields cannot pass.
    const CursorTable written{9, 6, 24, 128};
    CursorTable read;
    const std::vector<std::uint8_t> bytes = WriteCursorTable(written);
    ASSERT_EQ(bytes.size(), kCursorTableSize);
    ASSERT_TRUE(ParseCursorTable(bytes, read));
    EXPECT_EQ(read.frame_count, 9);
    EXPECT_EQ(read.frame_ticks, 6u);
    EXPECT_EQ(read.width, 24);
    EXPECT_EQ(read.height, 128);
}

TEST(InterfaceWriters, DigitFontHoldsItsCellsInOrder) {
    std::array<DigitCell, kDigitCellCount> cells{};
    // Each cell is filled with its own number plus one: the value tells which cell a byte came
    // from, and no cell looks like untouched zeros.
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c].fill(static_cast<std::uint8_t>(c + 1));
    const std::vector<std::uint8_t> bytes = WriteDigitFont(cells);
    ASSERT_EQ(bytes.size(), kDigitFontBytes);
    // Cell g covers bytes 99g .. 99g + 98, as the HUD reads it.
    EXPECT_EQ(bytes[99 * 12], 13);
    EXPECT_EQ(bytes[99 * 12 + 98], 13);
    // A byte from inside a cell: 99 * 30 + 50 = 3020 belongs to cell 30, which holds 31.
    EXPECT_EQ(bytes[99 * 30 + 50], 31);
}

TEST(InterfaceWriters, WordMacroFileRoundTrips) {
    WordMacroTexts written{"Mimpi indah", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
    written[4] = "Tolong aku!";
    WordMacroTexts read;
    // The extra bytes have an explicit length because they end in a zero. They go into the file
    // beside the ten texts, and the reader must return the texts as if they were not there.
    ASSERT_TRUE(ReadWordMacros(WriteWordMacroFile(written, std::string("lain\0", 5)), read));
    EXPECT_EQ(read, written);
}

TEST(InterfaceWriters, BitmapFontMeasuresAsItsGlyphsAdvance) {
    BitmapFontGlyphs glyphs;
    std::string error;
    ASSERT_TRUE(DrawSampleBitmapFontGlyphs(glyphs, error)) << error;
    UiState ui;
    // Measuring reads the font from the glyph cache of the UI state, so the written file is placed
    // there first.
    ui.glyph_cache.bitmap_font_file = WriteBitmapFont(glyphs);
    const std::vector<std::uint8_t>& file = ui.glyph_cache.bitmap_font_file;
    ASSERT_GE(file.size(), kBitmapFontTableEnd);
    // The file starts with the cell's width and height as 16-bit numbers, low byte first; the
    // shift binds tighter than the or.
    EXPECT_EQ(file[0] | file[1] << 8, 15);
    EXPECT_EQ(file[2] | file[3] << 8, 16);

    std::int32_t expected = 0;
    // char may be signed, so it is made unsigned before it indexes the table. The expected width
    // is the plain sum of the advances, with nothing added between characters.
    for (const char c : std::string_view("Tavri 2024!")) expected += glyphs[static_cast<unsigned char>(c)].advance;
    EXPECT_EQ(MeasureBitmapText(ui, "Tavri 2024!"), expected);
    EXPECT_EQ(MeasureBitmapText(ui, "\xC3\xA9"), 0) << "bytes of 0x80 and above add nothing";

    // Legible: every printable character but the blank paints pixels inside its cell; W fits it.
    for (int c = 33; c <= 126; ++c) {
        const BitmapFontGlyph& glyph = glyphs[static_cast<std::size_t>(c)];
        EXPECT_GT(std::count(glyph.painted.begin(), glyph.painted.end(), true), 0) << c;
        EXPECT_GE(glyph.advance, 2) << c;
        // The cell is 15 pixels wide, and no character may advance further than that.
        EXPECT_LE(glyph.advance, 15) << c;
    }
    EXPECT_EQ(std::count(glyphs[' '].painted.begin(), glyphs[' '].painted.end(), true), 0);
}

TEST(InterfaceWriters, BitmapFontGlyphsRoundTrip) {
    BitmapFontGlyphs glyphs;
    std::string error;
    ASSERT_TRUE(DrawSampleBitmapFontGlyphs(glyphs, error)) << error;
    glyphs['~'].advance = 0;                   // read back as written; the client moves 1 for it
    glyphs['|'].painted.fill(true);            // a full cell: every run of 15
    glyphs['!'].painted.fill(false);           // nothing painted
    // Row 15, column 14 is index 239, the last of 15 * 16 = 240, so the decoder has to pass over a
    // whole empty cell before it.
    glyphs['!'].painted[15 * 15 + 14] = true;  // but the last pixel
    const std::vector<std::uint8_t> file = WriteBitmapFont(glyphs);
    for (std::uint16_t code = 0; code < kEftGlyphs; ++code) {
        std::uint16_t advance = 0;
        BitmapGlyphCell cell;
        ASSERT_EQ(DecodeBitmapGlyph(file, code, advance, cell), BitmapGlyphStatus::Decoded) << code;
        EXPECT_EQ(advance, glyphs[code].advance) << code;
        // The decoder gives a byte for each pixel, with anything but zero meaning painted, while
        // the writer takes a bool. The comparison is by painted or not, not by value.
        EXPECT_TRUE(std::equal(cell.begin(), cell.end(), glyphs[code].painted.begin(),
                               [](std::uint8_t read, bool written) { return (read != 0) == written; }))
            << code;
    }
}

TEST(InterfaceWriters, TeamPagesAreDistinctBmpPictures) {
    std::vector<std::vector<std::uint8_t>> pages;
    for (int page = 1; page <= kTeamPages; ++page) {
        // Pages are numbered from 1 and the vector from 0, so pages[0] is page 1. Reading each one
        // back with stb_image tests the BMP writer against a decoder that is not its own.
        pages.push_back(WriteBmp24(DrawTeamPage(page)));
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(pages.back().data(), static_cast<int>(pages.back().size()), &width,
                                                &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << page;
        EXPECT_EQ(width, 704);
        EXPECT_EQ(height, 480);
        stbi_image_free(pixels);
    }
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_NE(pages[1], pages[2]);
}

TEST(InterfaceAssetsFrontEnd, LoadsTheSampleInstallAndWritesTheAtlasAndAPage) {
    TempFolder temp;
    const fs::path program = BuildProgram("tavri-datakit");
    // The install that the build produces is only read here; the pictures go to the temporary
    // folder.
    const fs::path data = BuildFolder() / "sample-data" / "data" / "client";
    ProgramRun run =
        RunProgram(program, {"interface-assets", platform::PathText(data), platform::PathText(temp.path())});
    // The lines looked for below end in \n, so that "pages: 6" cannot match a longer number; that
    // needs LF line ends.
    run.output = WithLfLineEnds(run.output);
    ASSERT_EQ(run.code, 0) << run.output;
    for (const char* line : {"image sets: 68\n", "pages: 6\n", "cursor: 9 of 9 frames, 100 ms, 24x24\n",
                             "damage atlas: 256x64, 94 glyphs with pixels\n", "word macro 1: Mimpi indah\n",
                             "word macro 10: T-mail saya\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* atlas = stbi_load(platform::PathText(temp / "damage_atlas.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 64);
    // White glyphs on transparency.
    bool any_covered = false;
    for (int i = 0; i < width * height; ++i) {
        const stbi_uc* p = atlas + i * 4;
        // The colour is checked only where something is painted. The bitwise and of the three
        // channels is 255 only if each of them is.
        if (p[3] != 0) {
            any_covered = true;
            EXPECT_EQ(p[0] & p[1] & p[2], 255);
        }
    }
    // On an empty atlas the loop would check nothing and pass; this makes sure that it met at
    // least one glyph pixel.
    EXPECT_TRUE(any_covered);
    stbi_image_free(atlas);
    EXPECT_TRUE(fs::exists(temp / "LOGIN_TEAM1.png"));

    const ProgramRun missing =
        RunProgram(program, {"interface-assets", platform::PathText(temp / "none"), platform::PathText(temp.path())});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find("ERROR: "), std::string::npos);
}

// The sample install's font, taken out of Xint.dat, drawn as a sheet a person reads.
TEST(DrawFontFrontEnd, DrawsTheSampleFontAsASheet) {
    TempFolder temp;
    const fs::path program = BuildProgram("tavri-datakit");
    const fs::path xint = BuildFolder() / "sample-data" / "data" / "client" / "Xint.dat";
    const fs::path eft = temp / "KETUL00.EFT";
    const fs::path sheet = temp / "font.png";
    // The font is first taken out with the program's own extract command, since draw-font works on
    // a loose file.
    ASSERT_EQ(RunProgram(program, {"extract", platform::PathText(xint), "KETUL00.EFT", platform::PathText(eft)}).code,
              0);
    const ProgramRun run = RunProgram(program, {"draw-font", platform::PathText(eft), platform::PathText(sheet)});
    ASSERT_EQ(run.code, 0) << run.output;
    // Codes 32 to 127 are 96 characters, and each must have both a record and pixels.
    EXPECT_NE(run.output.find("glyphs 32-127: 96 drawn, 0 without pixels, 0 without a record"), std::string::npos)
        << run.output;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(platform::PathText(sheet).c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(width, 16 * 15 * 4);
    std::size_t white = 0;
    // Each pixel whose red and green are full adds one, as the bool counts as 0 or 1.
    for (int i = 0; i < width * height; ++i) white += pixels[i * 4] == 255 && pixels[i * 4 + 1] == 255;
    EXPECT_GT(white, 5000u) << "the glyphs are drawn in white";
    stbi_image_free(pixels);

    // Anything else than a 15x16 font is refused.
    std::string bytes = TempFolder::Read(eft);
    ASSERT_GT(bytes.size(), 2u);
    // Byte 0 is the low byte of the cell width, so the file now claims 16x16. The size is asserted
    // just before because an empty string has no byte to change.
    bytes[0] = 16;
    // Written under the same name, so eft now points at the altered font.
    temp.Write("KETUL00.EFT", bytes);
    const ProgramRun wrong = RunProgram(program, {"draw-font", platform::PathText(eft), platform::PathText(sheet)});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_NE(wrong.output.find("not 15x16"), std::string::npos) << wrong.output;
}

}  // namespace
