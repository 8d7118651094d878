/*
 * The tests check how the status text, the equipment text and the legends are split into lines,
 * and how a scroll position and its thumb follow from the number of lines. Each box is tested
 * through the same chain: the text in `UiState` gives lines, the lines give the greatest top line,
 * and that bounds both scrolling and the thumb. Status lines break only at line feeds, while the
 * other two also wrap by measured width, so their fixtures supply fixed widths. Legend lines are
 * cached, and a test that edits legends after a build has to set `legend_lines_dirty` itself.
 */
#include "client/ui/panel/character_text_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "common/utf8.h"
#include "tests/support/bitmap_font_file.h"

namespace {

// Copies the views into strings, which can be compared with the table and no longer depend on the
// status text.
std::vector<std::string> AsStrings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

TEST(StatusText, LinesAreReadAsAStreamReaderReadsThem) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line feed ends a line and does not start another, so "Grup\n" is one line and "Grup\n\n"
    // is two.
    const Case cases[] = {
        {"", {}},
        {"Grup", {"Grup"}},
        {"Grup\n", {"Grup"}},
        {"Grup\n\n", {"Grup", ""}},
        {"Grup\r\n* Sari\r\n", {"Grup", "* Sari"}},
        {"a\r\r\nb", {"a\r", "b"}},  // only one carriage return goes
        {"\n", {""}},
    };
    UiState ui;
    for (const Case& c : cases) {
        ui.status_text = c.text;
        EXPECT_EQ(AsStrings(SplitStatusTextLines(ui)), c.lines) << c.text;
    }
}

TEST(StatusText, ScrollsOverTheLinesBelowTheFirstSixAndItsThumbTravels56Pixels) {
    UiState ui;
    ui.status_text = "Grup";
    // Sixteen lines in all. The greatest top line is 9, seven less than the number of lines.
    for (int i = 1; i <= 15; ++i) ui.status_text += "\n* Anggota " + std::to_string(i);
    ASSERT_EQ(GetStatusTextMaxTop(ui), 9u);
    EXPECT_EQ(GetStatusTextThumbRect(ui).y, 63);
    EXPECT_EQ(GetStatusTextThumbRect(ui).x, 659);
    EXPECT_EQ(GetStatusTextThumbRect(ui).w, 13);

    ScrollStatusText(ui, 4);
    EXPECT_EQ(ui.status_text_top_line, 4u);
    EXPECT_EQ(GetStatusTextThumbRect(ui).y, 63 + 4 * 56 / 9);  // whole pixels, rounded down
    // The extreme steps must stop at the ends; adding them to the top line in 32 bits would
    // overflow.
    ScrollStatusText(ui, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ui.status_text_top_line, 9u);
    EXPECT_EQ(GetStatusTextThumbRect(ui).y, 119);
    ScrollStatusText(ui, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ui.status_text_top_line, 0u);

    // A text that became shorter pulls a top line beyond its end back.
    ui.status_text_top_line = 50;
    // The thumb is drawn at the end of its track even before the stored top line is corrected; a
    // scroll by 0 then writes the corrected value.
    EXPECT_EQ(GetStatusTextThumbRect(ui).y, 119);
    ScrollStatusText(ui, 0);
    EXPECT_EQ(ui.status_text_top_line, 9u);

    // Seven lines just fit. Counting an empty line after the final line feed would give eight and
    // allow one step of scrolling.
    ui.status_text = "1\n2\n3\n4\n5\n6\n7\n";
    EXPECT_EQ(GetStatusTextMaxTop(ui), 0u);
    ScrollStatusText(ui, 3);
    EXPECT_EQ(ui.status_text_top_line, 0u);
    EXPECT_EQ(GetStatusTextThumbRect(ui).y, 63);
}

class EquipmentText : public testing::Test {
protected:
    UiState ui;
    // The font must be in place before any text is split, since widths come from it.
    void SetUp() override { ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8); }  // 17 fit in 144
};

TEST_F(EquipmentText, PiecesWrapAfterTheirLastFittingSpaceElseAtTheLastFittingByte) {
    struct Case {
        const char* why;
        std::string text;
        std::vector<std::string> lines;
    };
    // In "Pedang Naga Emas +7 (Langka)" the 17th character is the space after Emas, so the line
    // breaks there and loses it. With 17 letters and then a space, that space is the 18th and
    // still counts. A space at the very start would leave an empty line if used as a break, so the
    // piece is cut at 17 bytes.
    const Case cases[] = {
        {"three short lines", "Pedang\nPerisai\nJubah", {"Pedang", "Perisai", "Jubah"}},
        {"a break after the last space that fits", "Pedang Naga Emas +7 (Langka)", {"Pedang Naga Emas", "+7 (Langka)"}},
        {"the continuation loses its leading spaces", "AAAAAAAAAAAAAAAAA  BBB", {"AAAAAAAAAAAAAAAAA", "BBB"}},
        {"a word wider than the box", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"ABCDEFGHIJKLMNOPQ", "RSTUVWXYZ"}},
        {"a space just after the fitting start counts", "AAAAAAAAAAAAAAAAA BBB", {"AAAAAAAAAAAAAAAAA", "BBB"}},
        {"a space that leads the piece does not", " AAAAAAAAAAAAAAAAAAAA", {" AAAAAAAAAAAAAAAA", "AAAA"}},
        {"exactly 17 characters fit", "AAAAAAAAAAAAAAAAA", {"AAAAAAAAAAAAAAAAA"}},
        {"carriage returns go; a final line feed leaves an empty line", "a\r\nb\r\n", {"a", "b", ""}},
        {"a lone line feed", "\n", {"", ""}},
        {"no text", "", {}},
    };
    for (const Case& c : cases) {
        ui.own_equipment_text = c.text;
        EXPECT_EQ(BuildEquipmentTextLines(ui), c.lines) << c.why;
    }
}

TEST_F(EquipmentText, TheShownCharactersTextScrollsByFiveLinesAndItsThumbRounds) {
    // Five of the eight lines are shown, which leaves 3 as the greatest top line; the other
    // character's three lines need no scrolling.
    ui.own_equipment_text = "1\n2\n3\n4\n5\n6\n7\n8";
    ui.profile_equipment_text = "a\nb\nc";
    EXPECT_EQ(GetEquipmentTextMaxTop(ui), 3u);
    ui.profile_is_other = true;
    EXPECT_EQ(GetEquipmentTextMaxTop(ui), 0u);
    EXPECT_EQ(GetEquipmentTextThumbRect(ui).y, 217);
    ui.profile_is_other = false;

    // One line down is 9.67 pixels and rounds up to 10, two lines are 19.33 and round down to 19.
    // The status thumb drops the fraction instead.
    const std::int32_t thumbs[] = {217, 227, 236, 246};  // 217 + N(top / 3 x 29)
    for (std::uint64_t top = 0; top <= 3; ++top) {
        ui.equipment_text_top_line = top;
        EXPECT_EQ(GetEquipmentTextThumbRect(ui).y, thumbs[top]) << top;
    }
    ScrollEquipmentText(ui, 5);
    EXPECT_EQ(ui.equipment_text_top_line, 3u);
    ScrollEquipmentText(ui, -2);
    EXPECT_EQ(ui.equipment_text_top_line, 1u);
    ScrollEquipmentText(ui, -5);
    EXPECT_EQ(ui.equipment_text_top_line, 0u);
}

TEST(EquipmentTextWithoutFont, NothingWrapsWhileTheFontMeasuresNothing) {
    UiState ui;
    // At 17 characters a line this would take 18 lines, so a single line shows that no width was
    // measured.
    ui.own_equipment_text = std::string(300, 'x');
    EXPECT_EQ(BuildEquipmentTextLines(ui).size(), 1u);
}

// Ten pixels a byte ("W" 200), and every measurement counted.
class LegendLines : public testing::Test {
protected:
    UiState ui;
    int measured = 0;
    void SetUp() override {
        // Replaces the real text measurement, which makes the break points exact and lets the
        // cache test see whether any measuring was done.
        ui.text_measurer = [this](UiState&, std::string_view text, std::int32_t size, bool regular) {
            ++measured;
            EXPECT_EQ(size, 7);
            EXPECT_TRUE(regular);
            std::int32_t width = 0;
            for (const char c : text) width += c == 'W' ? 200 : 10;
            return width;
        };
    }
    // Copies the texts, because `BuildLegendLines` returns a reference to the cached lines, which
    // a later build changes.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const LegendLine& line : BuildLegendLines(ui)) texts.push_back(line.text);
        return texts;
    }
};

TEST_F(LegendLines, FirstLinesBreakAfter121PixelsAndTheOthersAfter137) {
    struct Case {
        const char* why;
        std::string text;
        std::vector<std::string> lines;
    };
    // At ten pixels a byte, 121 pixels hold 12 bytes and 137 hold 13, which splits the alphabet
    // into 12, 13 and 1. The first twelve bytes of "aaaa bbbb cccc dddd" end inside cccc, so the
    // break goes back to the space before it. A W of 200 pixels fits nowhere but still takes a
    // line, otherwise the splitting would never advance.
    const Case cases[] = {
        {"after the last space", "aaaa bbbb cccc dddd", {"aaaa bbbb", "cccc dddd"}},
        {"before the last character", "abcdefghijklmnopqrstuvwxyz", {"abcdefghijkl", "mnopqrstuvwxy", "z"}},
        {"a single character too wide stays", "WW", {"W", "W"}},
        {"an empty entry still takes a line", "", {""}},
        {"line feeds end lines; a final one adds none", "abc\n\ndef\n", {"abc", "", "def"}},
        {"carriage returns and trailing spaces go", "abc \r\nx", {"abc", "x"}},
    };
    for (const Case& c : cases) {
        ui.own_legends = {LegendEntry{7, 3, c.text}};
        ui.legend_lines_dirty = true;
        EXPECT_EQ(Texts(), c.lines) << c.why;
    }
}

TEST_F(LegendLines, LinesAreCutBetweenCharactersNeverInsideOne) {
    std::string text;
    // Two bytes a character. A 137-pixel line has room for 13 bytes, so cutting by bytes would
    // split the seventh character; the line must stop at 12.
    for (int i = 0; i < 14; ++i) text += "\xC3\xA9";  // 20 pixels each
    ui.own_legends = {LegendEntry{1, 1, text}};
    const std::vector<std::string> lines = Texts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 12u);  // six characters fit 121 pixels
    EXPECT_EQ(lines[1].size(), 12u);  // and six fit 137
    EXPECT_EQ(lines[2].size(), 4u);
    for (const std::string& line : lines) EXPECT_TRUE(IsValidUtf8(line));
}

TEST_F(LegendLines, EachLineCarriesItsEntrysSymbolAndColourAndMarksTheFirst) {
    // The first entry is 140 pixels wide and therefore takes two lines, which gives a continuation
    // line to check.
    ui.own_legends = {LegendEntry{0x12, 3, "aaaa bbbb cccc"}, LegendEntry{0x4F, 5, "x"}};
    ui.profile_legends = {LegendEntry{9, 9, "lain"}};
    const std::vector<LegendLine>& lines = BuildLegendLines(ui);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].symbol, 0x12);
    EXPECT_EQ(lines[0].colour_index, 3);
    EXPECT_TRUE(lines[0].first_line);
    EXPECT_EQ(lines[1].symbol, 0x12);
    EXPECT_FALSE(lines[1].first_line);
    EXPECT_EQ(lines[2].symbol, 0x4F);
    EXPECT_TRUE(lines[2].first_line);

    // Switching character is enough to rebuild the lines; the dirty flag is not touched here.
    ui.profile_is_other = true;  // the shown profile's legends
    ASSERT_EQ(BuildLegendLines(ui).size(), 1u);
    EXPECT_EQ(BuildLegendLines(ui)[0].text, "lain");
}

TEST_F(LegendLines, TheCacheIsRebuiltOnlyForNewLegendsAScaleChangeOrTheOtherCharacter) {
    ui.own_legends = {LegendEntry{1, 1, "Juara turnamen musim panas"}};
    ui.profile_legends = {LegendEntry{2, 2, "Penjelajah gua"}};
    BuildLegendLines(ui);
    // Proves that a build does measure, since otherwise the checks for "no rebuild" would pass for
    // the wrong reason.
    ASSERT_GT(measured, 0);
    // Resets the counter and builds once; any measurement means the cached lines were not used.
    const auto check_rebuild = [this](const char* what, bool rebuilds) {
        measured = 0;
        BuildLegendLines(ui);
        EXPECT_EQ(measured > 0, rebuilds) << what;
    };
    check_rebuild("unchanged", false);
    ui.glyph_cache.ui_scale = 2.0f;
    check_rebuild("new scale", true);
    check_rebuild("unchanged at the new scale", false);
    ui.profile_is_other = true;
    check_rebuild("other player", true);
    check_rebuild("unchanged", false);
    ui.legend_lines_dirty = true;
    check_rebuild("new legends", true);
    EXPECT_FALSE(ui.legend_lines_dirty);
    // NaN is not equal even to itself, so the remembered scale never matches and each call
    // rebuilds instead of keeping old lines.
    ui.glyph_cache.ui_scale = std::nanf("");
    check_rebuild("a scale that is not a number", true);
    check_rebuild("never equal to itself", true);
}

TEST_F(LegendLines, ScrollingStopsAtBothEndsAndTheThumbTravels174Pixels) {
    // Twenty single lines with 16 shown leave 4 steps. Two of them move the thumb by 2 x 174 / 4 =
    // 87 pixels, from 66 to 153.
    for (int i = 0; i < 20; ++i) ui.own_legends.push_back(LegendEntry{1, 1, "e" + std::to_string(i)});
    ASSERT_EQ(GetLegendMaxTop(ui), 4u);
    EXPECT_EQ(GetLegendThumbRect(ui).y, 66);
    ScrollLegendList(ui, 2);
    EXPECT_EQ(GetLegendThumbRect(ui).y, 153);
    ScrollLegendList(ui, 1000);
    EXPECT_EQ(ui.legend_top_line, 4u);
    EXPECT_EQ(GetLegendThumbRect(ui).y, 240);
    ScrollLegendList(ui, -3);
    EXPECT_EQ(ui.legend_top_line, 1u);
    ScrollLegendList(ui, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ui.legend_top_line, 0u);
}

}  // namespace
