// The side panel's cut and wrapped texts measured with a fixed-width bitmap font: the running durations of the
// own Equipments page, the item names of the Items page and the profile text.
#include "client/ui/panel/side_panel_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

namespace {

UiState FixedWidthUi(std::uint16_t advance) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(advance);
    return ui;
}

TEST(DurationText, CountsDownInWholeSecondsRoundedUpAndDropsTheSpellAtItsEnd) {
    UiState ui = FixedWidthUi(6);
    const std::uint64_t start = 50000;
    ui.spell_durations.push_back({"Perisai", start + 30000});
    RebuildDurationText(ui, start);
    EXPECT_EQ(ui.own_equipment_text, "Perisai 30s");
    RebuildDurationText(ui, start + 29001);
    EXPECT_EQ(ui.own_equipment_text, "Perisai 1s");
    RebuildDurationText(ui, start + 30000);
    EXPECT_TRUE(ui.spell_durations.empty());
    EXPECT_EQ(ui.own_equipment_text, "");

    // Several spells: one line each, in list order; an ended one in the middle goes and the others keep their order.
    ui.spell_durations = {{"A", start + 5000}, {"B", start + 1000}, {"C", start + 2500}};
    RebuildDurationText(ui, start + 1000);
    EXPECT_EQ(ui.own_equipment_text, "A 4s\nC 2s");
}

TEST(DurationText, ALongNameIsCutToFitThenEndsInDotsUnlessThreeBytesOrFewerAreLeft) {
    struct Case {
        std::uint16_t advance;
        std::string name;
        std::string expected;  // at 30 s left
    };
    const std::string e_acute = "\xC3\xA9";  // measures nothing in the bitmap font
    const Case cases[] = {
        // 18 characters fit beside " 30s" (24 pixels) in 132; the cut name loses its last 3 bytes to the dots.
        {6, "Perisai Cahaya Bulan", "Perisai Cahaya ... 30s"},
        {6, "Perisai Cahaya Bul", "Perisai Cahaya Bul 30s"},  // fits exactly: untouched
        // Cut to 16 letters, "e", "tu"; the dots take whole characters: "u", "t" and both bytes of the e.
        {6, "abcdefghijklmnop" + e_acute + "tuvw", "abcdefghijklmnop... 30s"},
        // 30-pixel letters: the suffix takes 120 of the 132 pixels, the name keeps 0 bytes, no dots.
        {30, "Racun", " 30s"},
        // 22 pixels: " 30s" takes 88, two letters fit (132), no dots at 2 bytes.
        {22, "Racun", "Ra 30s"},
        // 9 pixels: " 30s" takes 36, 10 letters fit (126); 10 bytes, so the last 3 become dots.
        {9, "Racun Ular Hijau", "Racun U... 30s"},
    };
    for (const Case& c : cases) {
        UiState ui = FixedWidthUi(c.advance);
        EXPECT_EQ(FormatDurationLine(ui, {c.name, 30000}, 0), c.expected) << c.name << " at " << c.advance;
    }
}

TEST(ItemNames, ShortenedNamesKeepABracketedSuffixAfterABlank) {
    UiState ui = FixedWidthUi(6);
    struct Case {
        std::string name;
        std::int32_t available;
        std::string expected;
    };
    const Case cases[] = {
        {"Amber Putih", 66, "Amber Putih"},                    // 66 pixels: fits as it is
        {"Amber Putih Besar", 66, "Amber Pu..."},              // 11 characters of 6 pixels fit, dots included
        {"Pedang Api Berkobar (+3)", 96, "Pedang Ap...(+3)"},  // the suffix stays after the dots
        {"Pedang Api Berkobar [Emas]", 102, "Pedang A...[Emas]"},
        {"Pedang Api Berkobar(+3)", 96, "Pedang Api Be..."},  // no blank before "(": cut like any name
        {"Pedang Api Berkobar +3)", 96, "Pedang Api Be..."},  // no "(" at all
        {"Tombak Es (Biru]", 60, "Tombak..."},                // "]" looks for "[" only; the blank before the dots goes
        {"Tombak Es       (+1)", 108, "Tombak Es...(+1)"},    // trailing blanks before the dots go
        {"(+3)", 12, "..."},                                  // "(" at position 0 does not count: cut to nothing
        {"Kapak (Legenda Tua Sekali)", 60, "...(Legenda Tua Sekali)"},  // the suffix alone is too wide
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortenItemName(ui, c.name, c.available), c.expected) << c.name;
    }
}

TEST(ProfileText, WrapsAt145PixelsAtTheLastBlankOrTheOverflowingByte) {
    UiState ui = FixedWidthUi(10);  // 14 characters fit in 145 pixels
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"halo\r\nsemua\n\nteman", {"halo", "semua", "", "teman"}},
        {"aku suka berjalan di kota", {"aku suka", "berjalan di", "kota"}},
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmn", "opqrstuvwxyz"}},
        {"abcdefghijklmn   ", {"abcdefghijklmn", ""}},  // the overflowing blank breaks; the blank rest is a line
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapProfileText(ui, c.text, 8), c.lines) << c.text;
    }

    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += "baris " + std::to_string(i) + "\n";
    const std::vector<std::string> shown = WrapProfileText(ui, ten, 8);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front(), "baris 1");
    EXPECT_EQ(shown.back(), "baris 8");

    // Bytes of 0x80 and above measure nothing: a long run of them stays on one line and every line stays inside
    // the text.
    const std::string wide(3000, '\x80');
    const std::vector<std::string> run = WrapProfileText(ui, wide + "abc", 8);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].size(), 3003u);
}

}  // namespace
