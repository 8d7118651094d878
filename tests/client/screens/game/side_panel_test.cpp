// The side panel drawn over flat-coloured stand-in pictures and item icons and a bitmap font whose only painting
// glyph is '#': the page buttons, the clamped top lines of the text boxes with their thumbs, the running durations
// of the own Equipments page, the slots of an item page, the equipment icons and the HD presentation of the icons.
#include "client/screens/game/side_panel_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/game/side_panel_contents.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/screens/game/stand_in_sets.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/bitmap_font_file.h"

namespace {

constexpr std::uint32_t kBlackArgb = 0xFF000000u;

// '#' paints a 6 x 8 block from its cell's corner and advances 8; every other byte paints and measures nothing.
std::vector<std::uint8_t> HashOnlyFont() {
    GlyphRecordSpec spec{8, 0, 0, 8, 6, {}, {}};
    for (int row = 0; row < 8; ++row) spec.runs.insert(spec.runs.end(), {static_cast<std::uint8_t>(0x80 | 6), 0});
    return MakeOneGlyphFont('#', spec);
}

// An item bank of `count` frames, frame f a w x h block of index 48 + f % 200.
void InstallItemBank(UiState& ui, std::size_t count, const std::function<std::pair<int, int>(std::size_t)>& size) {
    KitSprites sprites;
    for (std::size_t f = 0; f < count; ++f) {
        const auto [w, h] = size(f);
        sprites.frames.push_back(KitFrame{0,
                                          0,
                                          static_cast<std::uint16_t>(w),
                                          static_cast<std::uint16_t>(h),
                                          static_cast<std::uint8_t>(48 + f % 200),
                                          {}});
    }
    std::string error;
    ASSERT_TRUE(MakeKitBank(sprites, ui.image_cache.item_bank, error)) << error;
}

std::uint32_t IconColour(std::size_t frame) {
    return KitColour(0, static_cast<std::uint8_t>(48 + frame % 200));
}

struct Panel {
    RenderWorld world{8, 8};
    SoftwareRenderer target;
    UiState ui;
    UiTestClock clock;

    explicit Panel(int width = 704, int height = 480) : target(width, height) {
        ui.glyph_cache.bitmap_font_file = HashOnlyFont();
    }
    ~Panel() { ReleaseUiTextures(ui); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    void Clear() const {
        SDL_SetRenderDrawColor(target.renderer, kWorldBackground.r, kWorldBackground.g, kWorldBackground.b,
                               kWorldBackground.a);
        SDL_RenderClear(target.renderer);
    }
    ArgbImage Draw() {
        Clear();
        DrawSidePanel(ui, target.renderer, world.world, clock.now);
        return CapturePicture(target);
    }
};

TEST(SidePanel, PageButtonsShowTheFramesOfTheirState) {
    Panel p;
    InstallFlatSet(p.ui, "SPELLBUT", 16, 22, 18);
    struct Case {
        SidePanelMode mode;
        std::int32_t page, pages;
        bool icon_view;
        std::vector<std::pair<std::pair<int, int>, std::size_t>> buttons;  // a point inside and the frame there
    } cases[] = {
        {SidePanelMode::Items, 0, 1, false, {{{560, 276}, 12}, {{582, 276}, 13}, {{613, 276}, 15}}},
        {SidePanelMode::Items, 1, 3, true, {{{560, 276}, 8}, {{603, 276}, 14}, {{613, 276}, 11}}},
        {SidePanelMode::Spells, 1, 3, false, {{{515, 238}, 4}, {{658, 238}, 5}}},
        {SidePanelMode::Spells, 0, 1, false, {{{515, 238}, 6}, {{658, 238}, 7}}},
        {SidePanelMode::Equipments, 0, 1, false, {{{535, 271}, 2}, {{638, 271}, 1}}},
        {SidePanelMode::CharacterStatus, 0, 1, false, {{{535, 271}, 0}, {{638, 271}, 1}}},
        {SidePanelMode::Legends, 0, 1, false, {{{535, 271}, 0}, {{638, 271}, 3}}},
    };
    for (const Case& c : cases) {
        p.ui.side_panel_mode = c.mode;
        p.ui.item_page = p.ui.spell_page = c.page;
        p.ui.item_page_count = p.ui.spell_page_count = c.pages;
        p.ui.item_icon_view = c.icon_view;
        const ArgbImage picture = p.Draw();
        for (const auto& [at, frame] : c.buttons) {
            EXPECT_EQ(PixelOf(picture, at.first, at.second), Flat(frame))
                << static_cast<int>(c.mode) << " page " << c.page << " at " << at.first;
        }
    }
    // The icon view's switch is 8 pixels wide.
    p.ui.side_panel_mode = SidePanelMode::Items;
    p.ui.item_icon_view = true;
    EXPECT_EQ(PixelOf(p.Draw(), 609, 276), Flat(14));
    EXPECT_EQ(PixelOf(p.Draw(), 600, 276), kWorldBackgroundArgb);
}

TEST(SidePanel, TextBoxTopLinesAreClampedToTheirLinesAndStoredBack) {
    Panel p;
    InstallFlatSet(p.ui, "SCRL001", 10, 13, 13);
    // Equipment text of another player, 8 lines, only line 3 painting: a top line of 9 draws from line 3.
    p.ui.profile_is_other = true;
    p.ui.side_panel_mode = SidePanelMode::Equipments;
    p.ui.profile_equipment_text = "a\nb\nc\n#\ne\nf\ng\nh";
    p.ui.equipment_text_top_line = 9;
    ArgbImage picture = p.Draw();
    EXPECT_EQ(p.ui.equipment_text_top_line, 3u);
    EXPECT_EQ(PixelOf(picture, 516, 205), kBlackArgb);
    EXPECT_EQ(PixelOf(picture, 660, 247), Flat(8));  // the thumb at the end of its travel (217 + 29)
    p.ui.equipment_text_top_line = 0;
    p.ui.equipment_text_drag = true;
    picture = p.Draw();
    EXPECT_EQ(PixelOf(picture, 516, 205), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 516, 205 + 36), kBlackArgb);
    EXPECT_EQ(PixelOf(picture, 660, 218), Flat(9));

    // Status text: one line is the heading alone, without a thumb.
    p.ui.side_panel_mode = SidePanelMode::CharacterStatus;
    p.ui.profile_is_other = false;
    p.ui.status_text = "#";
    p.ui.status_text_top_line = 5;
    picture = p.Draw();
    EXPECT_EQ(p.ui.status_text_top_line, 0u);
    EXPECT_EQ(PixelOf(picture, 516, 51), kBlackArgb);
    EXPECT_EQ(PixelOf(picture, 660, 64), kWorldBackgroundArgb);
    // Ten lines: the heading, lines 1 to 6 at the top position, and the thumb; line 7 is not shown.
    p.ui.status_text = "#\n#\nb\nc\nd\ne\n#\n#\ni\nj";
    picture = p.Draw();
    EXPECT_EQ(PixelOf(picture, 516, 51), kBlackArgb);
    EXPECT_EQ(PixelOf(picture, 516, 64), kBlackArgb);           // line 1
    EXPECT_EQ(PixelOf(picture, 516, 64 + 5 * 13), kBlackArgb);  // line 6
    EXPECT_EQ(PixelOf(picture, 516, 64 + 2 * 13), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 660, 64), Flat(8));
    p.ui.status_text_top_line = 99;
    p.Draw();
    EXPECT_EQ(p.ui.status_text_top_line, 3u);

    // Legends: 20 one-line entries leave 4 below the first 16.
    p.ui.side_panel_mode = SidePanelMode::Legends;
    p.ui.own_legends.assign(20, LegendEntry{0, 0, "x"});
    p.ui.legend_lines_dirty = true;
    p.ui.legend_top_line = 50;
    p.Draw();
    EXPECT_EQ(p.ui.legend_top_line, 4u);
}

TEST(SidePanel, TheOwnEquipmentsPageShowsTheRunningDurationsUntilTheyEnd) {
    Panel p;
    InstallFlatSet(p.ui, "SCRL001", 10, 13, 13);
    p.ui.side_panel_mode = SidePanelMode::Equipments;
    p.ui.own_equipment_text = "from the status packet";
    p.ui.spell_durations.push_back({"#", p.clock.now + 30000});
    ArgbImage picture = p.Draw();
    EXPECT_EQ(p.ui.own_equipment_text, "# 30s");
    EXPECT_EQ(PixelOf(picture, 516, 205), kBlackArgb);
    EXPECT_EQ(PixelOf(picture, 660, 218), Flat(8));

    // Another player's page never touches the own text.
    p.ui.profile_is_other = true;
    p.clock.now += 29001;
    p.Draw();
    EXPECT_EQ(p.ui.own_equipment_text, "# 30s");
    p.ui.profile_is_other = false;
    p.Draw();
    EXPECT_EQ(p.ui.own_equipment_text, "# 1s");

    p.clock.now += 999;
    picture = p.Draw();
    EXPECT_TRUE(p.ui.spell_durations.empty());
    EXPECT_EQ(p.ui.own_equipment_text, "");
    EXPECT_EQ(PixelOf(picture, 516, 205), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 660, 218), kWorldBackgroundArgb);  // no text box, no thumb
}

// Slots 3, 5, 7, ... 41 used (20 slots), each showing the icon of its own number, on the second item page.
void FillTwentyItemSlots(Panel& p) {
    InstallItemBank(p.ui, 60, [](std::size_t) { return std::pair{8, 8}; });
    for (int i = 0; i < 20; ++i) {
        InventorySlot& slot = p.ui.inventory[static_cast<std::size_t>(2 + 2 * i)];
        slot.used = true;
        slot.icon = static_cast<std::uint16_t>(3 + 2 * i);
        slot.name = "Batu";
    }
    p.ui.item_page = 1;
    p.ui.item_page_count = 2;
}

TEST(SidePanel, ASecondItemPageShowsTheSixteenthToTwentiethUsedSlotsWithTheirOwnLetters) {
    Panel p;
    FillTwentyItemSlots(p);
    // The 16th to 20th used slots are 33, 35, 37, 39 and 41.
    ArgbImage picture = p.Draw();
    for (int k = 0; k < 5; ++k) {
        // An 8 x 8 icon at half size: 4 x 4 at (498 + 35 + 5, 14 + 49 + 13k + 4).
        EXPECT_EQ(PixelOf(picture, 538, 67 + 13 * k), IconColour(33 + 2 * k)) << k;
        EXPECT_EQ(PixelOf(picture, 537, 67 + 13 * k), kWorldBackgroundArgb) << k;
    }
    EXPECT_EQ(PixelOf(picture, 538, 67 + 13 * 5), kWorldBackgroundArgb);

    // The grid view: 15 cells of 3 columns, the first cell's 8 x 8 icon centred on (544, 80).
    p.ui.item_icon_view = true;
    picture = p.Draw();
    EXPECT_EQ(PixelOf(picture, 540, 76), IconColour(33));
    EXPECT_EQ(PixelOf(picture, 539, 76), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 540 + 45, 76), IconColour(35));
    EXPECT_EQ(PixelOf(picture, 540, 76 + 41), IconColour(39));

    // The letters: with a font whose only painting glyph is the letter of slot 35 ("I"), it shows on row 1 alone.
    Panel letters;
    FillTwentyItemSlots(letters);
    GlyphRecordSpec spec{8, 0, 0, 8, 6, {}, {}};
    for (int row = 0; row < 8; ++row) spec.runs.insert(spec.runs.end(), {static_cast<std::uint8_t>(0x80 | 6), 0});
    letters.ui.glyph_cache.bitmap_font_file = MakeOneGlyphFont('I', spec);
    picture = letters.Draw();
    const std::uint32_t letter = Argb(110, 120, 255);
    EXPECT_EQ(PixelOf(picture, 548, 62 + 13), letter);
    EXPECT_EQ(PixelOf(picture, 548, 62), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 548, 62 + 26), kWorldBackgroundArgb);
}

TEST(SidePanel, EquipmentLooksNameTheirIconsFromTheTopQuarterOfTheLookRange) {
    Panel p;
    p.ui.side_panel_mode = SidePanelMode::Equipments;
    InstallItemBank(p.ui, 0x490, [](std::size_t f) { return f == 0x48B ? std::pair{10, 6} : std::pair{2, 2}; });
    p.ui.own_equipment_looks = {static_cast<std::int16_t>(0xC48B), 0x0000, -1, static_cast<std::int16_t>(0xC001),
                                static_cast<std::int16_t>(0xC002)};
    ArgbImage picture = p.Draw();
    // Entry 0: 10 x 6 centred on (594, 134).
    EXPECT_EQ(PixelOf(picture, 589, 131), IconColour(0x48B));
    EXPECT_EQ(PixelOf(picture, 598, 136), IconColour(0x48B));
    EXPECT_EQ(PixelOf(picture, 588, 131), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 599, 136), kWorldBackgroundArgb);
    // Entries 3 and 4: 2 x 2, centred horizontally on x 532, their tops at 130 and 163.
    EXPECT_EQ(PixelOf(picture, 531, 130), IconColour(1));
    EXPECT_EQ(PixelOf(picture, 531, 129), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 532, 164), IconColour(2));
    // Entry 1 (look 0: icon 0x4000) and entry 2 (none: icon 0x3FFF) lie beyond the bank: nothing at (620, 190).
    EXPECT_EQ(PixelOf(picture, 620, 190), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 569, 190), kWorldBackgroundArgb);

    // The icon texture is back to linear scaling after its nearest-pixel copy.
    IconPlacement placement;
    SDL_Texture* texture = GetItemIconTexture(p.ui, p.target.renderer, 0x48B, 0, placement);
    ASSERT_NE(texture, nullptr);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    ASSERT_EQ(SDL_GetTextureScaleMode(texture, &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);

    // While the HD presentation draws the icons the logical frame leaves them out.
    p.ui.side_panel_icons_hd = true;
    EXPECT_EQ(PixelOf(p.Draw(), 589, 131), kWorldBackgroundArgb);
}

TEST(SidePanelHd, TheGateMovesTheIconsIntoTheLogicalFrameWhenAnythingCanCoverThePanel) {
    struct Case {
        const char* what;
        void (*set)(UiState&);
        bool hd;
    } cases[] = {
        {"nothing open", [](UiState&) {}, true},
        {"presentation off", [](UiState& ui) { ui.side_panel_icons_hd = false; }, false},
        {"merchant", [](UiState& ui) { ui.dialog_kind = DialogKind::MerchantBuy; }, false},
        {"item mix", [](UiState& ui) { ui.dialog_kind = DialogKind::ItemMix; }, true},
        {"mix amount", [](UiState& ui) { ui.dialog_kind = DialogKind::MixAmount; }, true},
        {"market", [](UiState& ui) { ui.market_open = true; }, false},
        {"item mix under the market",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::ItemMix;
             ui.market_open = true;
         },
         true},
        {"tooltip", [](UiState& ui) { ui.item_tooltip_open = true; }, false},
        {"whole map", [](UiState& ui) { ui.minimap_full_map = true; }, false},
        {"reconnect prompt", [](UiState& ui) { ui.reconnect_prompt_open = true; }, false},
    };
    for (const Case& c : cases) {
        Panel p(1408, 1000);
        InstallItemBank(p.ui, 2, [](std::size_t) { return std::pair{36, 36}; });
        p.ui.inventory[0].used = true;
        p.ui.inventory[0].icon = 1;
        p.ui.item_icon_view = true;
        p.ui.side_panel_icons_hd = true;
        c.set(p.ui);
        EXPECT_EQ(AreSidePanelIconsHd(p.ui), c.hd) << c.what;
        p.Clear();
        DrawItemsPage(p.ui, p.target.renderer, kSidePanelRect);
        DrawSidePanelIconsHd(p.ui, p.target.renderer, 2.0f, 0.0f, 40.0f);
        const ArgbImage picture = CapturePicture(p.target);
        // The logical cell (526, 62, 36, 36), or the same cell at scale 2 and offset (0, 40): (1052, 164, 72, 72).
        EXPECT_EQ(PixelOf(picture, 526, 62), c.hd ? kWorldBackgroundArgb : IconColour(1)) << c.what;
        EXPECT_EQ(PixelOf(picture, 1052, 164), c.hd ? IconColour(1) : kWorldBackgroundArgb) << c.what;
        EXPECT_EQ(PixelOf(picture, 1123, 235), c.hd ? IconColour(1) : kWorldBackgroundArgb) << c.what;
        EXPECT_EQ(PixelOf(picture, 1124, 235), kWorldBackgroundArgb) << c.what;
        EXPECT_EQ(PixelOf(picture, 1051, 164), kWorldBackgroundArgb) << c.what;
    }
}

TEST(SidePanelHd, LogicalRectanglesScaleAboutTheOriginAndRoundHalvesAway) {
    struct Case {
        SDL_Rect rect;
        float scale, ox, oy;
        SDL_Rect expected;
    } cases[] = {
        {{526, 62, 36, 36}, 2.0f, 0.0f, 40.0f, {1052, 164, 72, 72}},
        {{526, 62, 36, 36}, 1.0f, 0.0f, 0.0f, {526, 62, 36, 36}},
        {{526, 62, 36, 36}, 0.5f, 0.0f, 0.0f, {526, 62, 36, 36}},  // never below 1
        {{1, 3, 1, 1}, 1.5f, 0.0f, 0.0f, {2, 5, 2, 2}},            // 1.5 and 4.5 round up
        {{-1, 0, 1, 1}, 1.5f, 0.0f, 0.0f, {-2, 0, 2, 2}},          // -1.5 rounds away from zero
        {{0, 0, 0, 0}, 3.0f, 0.25f, 0.0f, {0, 0, 1, 1}},           // sizes at least 1
    };
    for (const Case& c : cases) {
        const SDL_Rect r = ScaleLogicalRect(c.rect, c.scale, c.ox, c.oy);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.rect.x << " at " << c.scale;
    }
}

TEST(SidePanelHd, LegendSymbolsAreDrawnAtWindowScaleOnlyWhileTheirFlagIsSet) {
    Panel p(1408, 1000);
    InstallSet(p.ui, "SYMBOLS", {{6, 4}}, [](std::size_t, int, int) { return std::uint8_t{70}; });
    p.ui.side_panel_mode = SidePanelMode::Legends;
    p.ui.own_legends = {LegendEntry{0, 0, "x"}};
    p.Clear();
    DrawLegendSymbolsHd(p.ui, p.target.renderer, 2.0f, 0.0f, 0.0f);
    // The logical symbol sits centred in (516, 52, 16, 12): at (521, 56); at scale 2 from (1042, 112).
    EXPECT_EQ(PixelOf(CapturePicture(p.target), 1042, 112), kWorldBackgroundArgb);
    p.ui.legend_symbols_hd = true;
    DrawLegendSymbolsHd(p.ui, p.target.renderer, 2.0f, 0.0f, 0.0f);
    ArgbImage picture = CapturePicture(p.target);
    EXPECT_EQ(PixelOf(picture, 1042, 112), KitColour(0, 70));
    EXPECT_EQ(PixelOf(picture, 1053, 119), KitColour(0, 70));
    EXPECT_EQ(PixelOf(picture, 1041, 112), kWorldBackgroundArgb);

    // The logical frame draws the same symbol at its own size.
    picture = p.Draw();
    EXPECT_EQ(PixelOf(picture, 521, 56), KitColour(0, 70));
    EXPECT_EQ(PixelOf(picture, 526, 59), KitColour(0, 70));
    EXPECT_EQ(PixelOf(picture, 520, 56), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 527, 59), kWorldBackgroundArgb);
}

}  // namespace
