// The side panel's six pages drawn with the sample install's pictures, bitmap font and the real Tahoma, saved for a
// person to look at (ui-scenes/side_panel_*.png), a golden of the Items page's text rows with a shortened name, and
// the header and legend texts read back from the HD text queue.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "client/render/text/text_measure.h"
#include "client/screens/game/side_panel_contents.h"
#include "client/screens/game/side_panel_pages.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

// The panel's rectangle in the 704 x 480 picture; cropping to it keeps changes elsewhere on the
// screen from failing the golden.
constexpr SDL_Rect kPanelArea{498, 14, 192, 288};

ArgbImage PanelCrop(const ArgbImage& picture) {
    return CropPicture(picture, kPanelArea.x, kPanelArea.y, kPanelArea.w, kPanelArea.h);
}

// Writes the sample data straight into the state, bypassing the slot setters. now must be the tick
// later passed to DrawSidePanel, because the spell durations are stored as end ticks counted from
// it.
void FillSampleCharacter(UiState& ui, std::uint64_t now) {
    const char* names[] = {"Ramuan Merah",
                           "Pedang Kayu",
                           "Perisai Bambu",
                           "Jubah Pengembara",
                           "Cincin Perak",
                           "Roti Gandum",
                           "Tombak Naga Langit Merah Menyala (Langka)",
                           "Kapak Besi",
                           "Anak Panah",
                           "Busur Panjang",
                           "Kalung Mutiara",
                           "Sepatu Kulit",
                           "Topi Jerami",
                           "Ramuan Biru",
                           "Batu Asah",
                           "Kunci Tembaga",
                           "Peta Harta Karun [Kuno]"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // The seventeenth item goes to index 51, far behind the others, so the list has to skip a
        // long run of unused slots to reach it.
        InventorySlot& slot = ui.inventory[i == 16 ? 51 : i];
        slot.used = true;
        slot.icon = static_cast<std::uint16_t>(1 + i);
        slot.colour = static_cast<std::uint8_t>(i % 3);
        slot.name = names[i];
    }
    // Set by hand because the slots were written directly: 17 items at 15 to a page need two
    // pages.
    ui.item_page_count = 2;
    const char* spells[] = {"Sembuh", "Teleportasi", "Bola Api", "Perisai Cahaya", "Racun Ular"};
    for (std::size_t i = 0; i < std::size(spells); ++i) {
        ui.spells[i].used = true;
        ui.spells[i].name = spells[i];
    }
    ui.player_name = "Ananda";
    ui.own_clan = "Pengawal Kota Tavri yang Setia Sekali";  // too wide for its box
    ui.own_line_2 = "Pendekar";
    ui.own_title = "Penjaga Gerbang";
    ui.own_class = "Ksatria";
    ui.own_can_exchange = true;
    // The cast wraps values above 32767 to negative ones: 0xC004 is 49156 and becomes 49156 -
    // 65536 = -16380. The sign alone therefore does not tell these looks from the -1 in the last
    // place.
    ui.own_equipment_looks = {static_cast<std::int16_t>(0xC000 + 4), static_cast<std::int16_t>(0xC000 + 2),
                              static_cast<std::int16_t>(0xC000 + 3), static_cast<std::int16_t>(0xC000 + 5), -1};
    ui.spell_durations = {{"Perisai Cahaya", now + 30000},
                          {"Berkat Leluhur Para Penjaga Gerbang Timur", now + 95500},
                          {"Racun", now + 4200}};
    ui.status_text = "Anggota kelompok\nAnanda\nSari\nBima\nRudi\nSinta\nDewi\nJoko\nTono\nWati";
    ui.status_value_1 = -12;
    ui.status_value_2 = 7;
    ui.status_value_3 = 3;
    ui.status_value_4 = 123456;
    ui.interface_colours[5] = 0x00F0F0F0u;  // light: drawn with a shadow
    // Red is the low byte, so this is (128, 16, 32). Its weighted brightness, 77 x 128 + 150 x 16
    // + 29 x 32 = 13184, is under the shadow limit of 28672, while colour 5 gives 61440. The
    // second field of a legend is the index into these colours.
    ui.interface_colours[6] = 0x00201080u;
    ui.own_legends = {
        {1, 5, "Pahlawan Padang Uji"},
        {2, 6, "Menaklukkan naga di kawah gunung selatan bersama kelompoknya pada musim hujan"},
        {3, 6, "Pedagang yang jujur"},
    };
}

TEST(SidePanelScenes, EachPageWithSampleData) {
    UiScene s;
    FillSampleCharacter(s.ui, s.clock.now);
    struct Page {
        SidePanelMode mode;
        bool icon_view;
        const char* name;
    } pages[] = {
        {SidePanelMode::Items, false, "side_panel_items_rows"},
        {SidePanelMode::Items, true, "side_panel_items_grid"},
        {SidePanelMode::Spells, false, "side_panel_spells"},
        {SidePanelMode::Equipments, false, "side_panel_equipments"},
        {SidePanelMode::CharacterStatus, false, "side_panel_status"},
        {SidePanelMode::Legends, false, "side_panel_legends"},
    };
    for (const Page& page : pages) {
        s.ui.side_panel_mode = page.mode;
        s.ui.item_icon_view = page.icon_view;
        s.Clear();
        DrawSidePanel(s.ui, s.Renderer(), s.World(), s.clock.now);
        const ArgbImage picture = s.Save(page.name);
        // The panel has 192 x 288 = 55296 pixels, so more than half must be covered. This catches
        // a page that fails to draw; its details are left to the person looking at the saved
        // picture.
        EXPECT_GT(CountPixelsOtherThan(picture, UiScene::kBackground, 498, 14, 192, 288), 30000u) << page.name;
    }
    // Nothing above fills own_equipment_text, so drawing the pages must have built it from
    // spell_durations. The clock has not moved, which leaves the full 30000 ms, shown as 30s.
    EXPECT_EQ(s.ui.own_equipment_text.substr(0, 18), "Perisai Cahaya 30s");

    // Another player's Equipments and Profile pages.
    s.ui.profile_is_other = true;
    s.ui.profile_name = "Sari";
    s.ui.profile_clan = "Pedagang";
    s.ui.profile_title = "Saudagar";
    s.ui.profile_class = "Pemanah";
    s.ui.profile_can_invite = true;
    s.ui.profile_equipment_text = "Busur Panjang +2\nJubah Pengembara\nSepatu Kulit";
    s.ui.profile_text = "Halo! Aku suka berdagang di Padang Uji.\nCari aku di pasar setiap sore.\n\nSalam.";
    s.ui.profile_equipment_looks = {static_cast<std::int16_t>(0xC000 + 10), -1, -1, -1, -1};
    // The own_ fields stay filled while profile_is_other is set, so a page that mixed up the two
    // players would show it in the saved pictures.
    for (const auto& [mode, name] : {std::pair{SidePanelMode::Equipments, "side_panel_other_equipments"},
                                     std::pair{SidePanelMode::Profile, "side_panel_profile"}}) {
        s.ui.side_panel_mode = mode;
        s.Clear();
        DrawSidePanel(s.ui, s.Renderer(), s.World(), s.clock.now);
        const ArgbImage picture = s.Save(name);
        EXPECT_GT(CountPixelsOtherThan(picture, UiScene::kBackground, 498, 14, 192, 288), 30000u) << name;
    }
}

TEST(SidePanelScenes, ItemRowsWithAShortenedNameGolden) {
    UiScene s;
    FillSampleCharacter(s.ui, s.clock.now);
    s.ui.side_panel_mode = SidePanelMode::Items;
    s.Clear();
    DrawSidePanel(s.ui, s.Renderer(), s.World(), s.clock.now);
    // The seventh sample name is too wide for a row, so this golden also fixes where and how a
    // long name is shortened.
    ExpectGoldenPicture(PanelCrop(s.Save("side_panel_items_golden")), "side_panel_item_rows");
}

// The texts are aligned to the right, so their start depends on their width. For the clan, start
// plus width must be 557 + 115 - 1 = 671.
TEST(SidePanelScenes, HeaderTextsEndOnePixelInsideTheirBoxes) {
    UiScene s;
    EnableHdTextPass(s.ui);
    FillSampleCharacter(s.ui, s.clock.now);
    s.ui.side_panel_mode = SidePanelMode::Equipments;
    s.Clear();
    DrawSidePanel(s.ui, s.Renderer(), s.World(), s.clock.now);
    struct Box {
        std::int32_t x, y, width;
        std::string text;
    } boxes[] = {
        {557, 50, 115, s.ui.own_clan},  {557, 67, 115, s.ui.own_line_2},  {557, 84, 115, s.ui.own_title},
        {515, 103, 77, s.ui.own_class}, {594, 103, 78, s.ui.player_name},
    };
    for (const Box& box : boxes) {
        const QueuedUiText* shown = nullptr;
        for (const QueuedUiText& text : s.ui.glyph_cache.queued_texts) {
            // The clip's x identifies the box because the text's own x varies with its length; y
            // alone would not do, since the class and name boxes share y 103.
            if (text.y == box.y && text.clip.x == box.x) shown = &text;
        }
        ASSERT_NE(shown, nullptr) << box.text;
        const std::int32_t width = MeasureUiText(s.ui, shown->text, 7, true);
        EXPECT_EQ(shown->x + width, box.x + box.width - 1) << box.text;
        EXPECT_EQ(shown->clip.w, box.width);
        EXPECT_EQ(shown->clip.h, 16);
        EXPECT_EQ(shown->colour, 0xFF000000u);
        // What is shown must be an unchanged beginning of the full text, so a shortened one
        // carries no added dots.
        EXPECT_EQ(box.text.compare(0, shown->text.size(), shown->text), 0);
        if (shown->text != box.text) {
            // The clan is cut: one more character would not fit.
            EXPECT_GT(MeasureUiText(s.ui, box.text.substr(0, shown->text.size() + 1), 7, true) + 1, box.width);
        }
    }
}

TEST(SidePanelScenes, LegendTextsTakeTheirColourAndAShadowWhenLight) {
    UiScene s;
    EnableHdTextPass(s.ui);
    s.ui.side_panel_mode = SidePanelMode::Legends;
    // The weights add up to 256, so grey 112 gives exactly 28672 and must get a shadow, while grey
    // 111 gives 256 x 111 = 28416 and must not. The pair pins the limit and shows that it is
    // inclusive.
    s.ui.interface_colours[7] = 0x00707070u;  // (112, 112, 112): 77 x 112 + 150 x 112 + 29 x 112 = 28672
    s.ui.interface_colours[8] = 0x006F6F6Fu;  // (111, 111, 111)
    s.ui.own_legends = {{1, 7, "Terang"}, {1, 8, "Gelap"}};
    s.Clear();
    DrawSidePanel(s.ui, s.Renderer(), s.World(), s.clock.now);
    std::vector<QueuedUiText> legends;
    for (const QueuedUiText& text : s.ui.glyph_cache.queued_texts) {
        // Legend texts are picked out by the corner of their shared clip, which keeps the panel's
        // other texts out of the count.
        if (text.clip.x == 516 && text.clip.y == 52) legends.push_back(text);
    }
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0].text, "Terang");
    // The palette entry has alpha 0 and the queued colour is opaque. A grey reads the same in
    // either byte order, so this check says nothing about the order of red and blue.
    EXPECT_EQ(legends[0].colour, 0xFF707070u);
    EXPECT_TRUE(legends[0].shadow);
    EXPECT_EQ(legends[0].x, 532);
    EXPECT_EQ(legends[0].y, 52);
    EXPECT_FALSE(legends[1].shadow);
    // Each of these legends takes one line of 12 pixels, so the second starts at 52 + 12 = 64.
    EXPECT_EQ(legends[1].y, 64);
}

}  // namespace
