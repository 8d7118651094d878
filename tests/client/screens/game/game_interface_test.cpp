// The game interface frame drawn over flat-coloured stand-in pictures, so that each probe says which picture (and
// which part of it) landed where: the bar crops, the digit font, the parcel and mail boxes, the countdown, the
// notice thumb, the veil, the cursor, the chat bands and command line field, and the transfer screen.
#include "client/screens/game/game_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/screens/game/chat_area.h"
#include "client/screens/game/transfer_screen.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"
#include "tests/client/screens/game/stand_in_sets.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

// Bundles a 704 x 480 software target, a small world, a UiState and a clock for one test. The
// destructor body runs before the members are destroyed, so the textures held by ui are released
// while the renderer that made them still exists. Copying is deleted because two frames would
// otherwise release the same textures.
struct Frame {
    SoftwareRenderer target{704, 480};
    RenderWorld world{8, 8};
    UiState ui;
    UiTestClock clock;

    Frame() { Clear(); }
    ~Frame() { ReleaseUiTextures(ui); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // SDL_RenderClear ignores the clip rectangle, so the whole target is reset even after a test
    // has set a clip. The method can be const because it changes only pixels behind the renderer
    // pointer.
    void Clear() const {
        SDL_SetRenderDrawColor(target.renderer, kWorldBackground.r, kWorldBackground.g, kWorldBackground.b,
                               kWorldBackground.a);
        SDL_RenderClear(target.renderer);
    }
    // Clearing first keeps the pixels of the previous case from answering a probe. Tests that draw
    // a single part, such as the cursor, call Clear and CapturePicture themselves.
    ArgbImage Draw() {
        Clear();
        DrawGameInterface(ui, target.renderer, world.world);
        return CapturePicture(target);
    }
};

// The probes place source column x at screen column 597 + x. At a ratio of 0.5 the left half is
// trough, so 646 (source 49) shows 100 and 647 (source 50) shows the bar. A ratio of 1.7 must look
// like a full bar.
TEST(GameInterface, BarsShowTheRightHandShareOfTheirPictures) {
    Frame f;
    // Bar frames 0 and 1: ten blocks of 10 columns, block b index 48 + 10 x frame + b; the trough a flat 100.
    InstallSet(f.ui, "BAR", {{100, 11}, {100, 11}, {100, 11}}, [](std::size_t frame, int x, int) {
        // Integer division gives ten columns one index, so a colour names both frame and block.
        // Magic at screen x 688 is source x 91: 48 + 10 x 1 + 91 / 10 = 67.
        return static_cast<std::uint8_t>(frame == 2 ? 100 : 48 + 10 * frame + x / 10);
    });
    const std::uint32_t trough = KitColour(0, 100);
    struct Case {
        double vita, magic;
        std::vector<std::pair<std::pair<int, int>, std::uint32_t>> probes;
    } cases[] = {
        {0.5,
         1.7,
         {{{646, 405}, trough},
          {{647, 405}, KitColour(0, 53)},  // source x 50
          {{688, 405}, KitColour(0, 57)},
          {{605, 418}, KitColour(0, 58)},  // the whole magic picture
          {{688, 418}, KitColour(0, 67)}}},
        {0.004, 0.0, {{{688, 405}, trough}, {{688, 418}, trough}}},
    };
    for (const Case& c : cases) {
        f.ui.vita_ratio = c.vita;
        f.ui.magic_ratio = c.magic;
        const ArgbImage picture = f.Draw();
        for (const auto& [at, colour] : c.probes) {
            EXPECT_EQ(PixelOf(picture, at.first, at.second), colour)
                << c.vita << " at " << at.first << "," << at.second;
        }
    }
}

// A glyph cell is 9 x 11 = 99 bytes and is found at style x 10 + digit. Numbers are placed by
// their right edge: ten cells ending at 689 start at 689 - 10 x 9 = 599.
TEST(GameInterface, DigitFontCellsEndAtTheRightEdge) {
    Frame f;
    f.ui.digit_font_file.assign(kDigitFontBytes, 0);
    for (std::size_t cell = 0; cell < 31; ++cell) {
        // Each cell is filled with its own palette index, 1 + cell, so that a pixel tells which
        // cell was drawn. Index 0 is kept free because it stands for a clear pixel.
        for (std::size_t i = 0; i < 99; ++i) f.ui.digit_font_file[cell * 99 + i] = static_cast<std::uint8_t>(1 + cell);
        f.ui.digit_font_file[cell * 99] = 0;  // the top-left pixel of every cell is clear
    }
    for (std::size_t i = 0; i < kInterfaceColourCount; ++i) {
        f.ui.interface_colours[i] =
            static_cast<std::uint32_t>(i) | 0x00804000u;  // red i, green 0x40, blue 0x80, alpha 0
    }
    // Red carries the palette index, so cell 22, the digit 2 in style 2, shows red 23. The palette
    // words have alpha 0, yet the glyph pixels are expected to come out opaque.
    const auto cell_colour = [](std::uint32_t cell) { return Argb(static_cast<std::uint8_t>(1 + cell), 0x40, 0x80); };
    f.ui.player_x = 12;
    f.ui.player_y = 345;
    const ArgbImage picture = f.Draw();
    // "0012  0345" in style 2 ending at 689: ten cells from 599.
    EXPECT_EQ(PixelOf(picture, 599, 456), kWorldBackgroundArgb);  // clear index
    EXPECT_EQ(PixelOf(picture, 600, 456), cell_colour(20));
    // The fourth cell starts at 599 + 3 x 9 = 626, and 466 is the last of its 11 rows, well away
    // from the clear pixel in the top-left corner.
    EXPECT_EQ(PixelOf(picture, 626, 466), cell_colour(22));  // the "2" in the fourth cell
    for (int x = 635; x < 653; ++x) EXPECT_EQ(PixelOf(picture, x, 460), kWorldBackgroundArgb) << x;  // two blanks
    EXPECT_EQ(PixelOf(picture, 688, 466), cell_colour(25));
    EXPECT_EQ(PixelOf(picture, 689, 466), kWorldBackgroundArgb);
    // Level 99 in style 2 at y 376, attribute 2 (174) in style 1 ending at 598.
    EXPECT_EQ(PixelOf(picture, 688, 376 + 10), cell_colour(29));
    // The test sets neither the level nor the attribute, so these two probes rely on the values a
    // new UiState starts with. Cell 14 is style 1 x 10 + digit 4, the last digit of 174.
    EXPECT_EQ(PixelOf(picture, 597, 391 + 10), cell_colour(14));

    // Style 3 and digit 10 are each one past the last valid value, and a null renderer cannot make
    // a texture; all three must give null instead of reading past the font.
    EXPECT_EQ(GetDigitGlyphTexture(f.ui, f.target.renderer, 3, 0), nullptr);
    EXPECT_EQ(GetDigitGlyphTexture(f.ui, f.target.renderer, 0, 10), nullptr);
    EXPECT_EQ(GetDigitGlyphTexture(f.ui, nullptr, 0, 0), nullptr);
    SDL_Texture* cached = GetDigitGlyphTexture(f.ui, f.target.renderer, 1, 4);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(f.ui.digit_textures[14], cached);
    // A state without a loaded font file must give null too, even for a valid style and digit.
    UiState empty;
    EXPECT_EQ(GetDigitGlyphTexture(empty, f.target.renderer, 0, 0), nullptr);
}

TEST(GameInterface, ParcelAndMailSitInTheirBoxes) {
    Frame f;
    // Both frames share one colour, so size tells which is drawn: frame 0 is 4 wide and would
    // leave x 58 empty, while frame 1 reaches it.
    InstallSet(f.ui, "PARCEL", {{4, 4}, {11, 9}}, [](std::size_t, int, int) { return std::uint8_t{60}; });
    InstallSet(f.ui, "MAIL", {{4, 4}, {10, 8}}, [](std::size_t, int, int) { return std::uint8_t{61}; });
    const std::uint32_t parcel = KitColour(0, 60);
    const std::uint32_t mail = KitColour(0, 61);
    struct Case {
        std::uint8_t flags;
        std::uint32_t at_49, at_59, at_60, at_69;
    } cases[] = {
        {0x11, parcel, parcel, mail, mail},  // parcel 49..59, mail 60..69 at y 376
        {0x10, mail, mail, kWorldBackgroundArgb, kWorldBackgroundArgb},
        {0x01, parcel, parcel, kWorldBackgroundArgb, kWorldBackgroundArgb},
        {0x80, kWorldBackgroundArgb, kWorldBackgroundArgb, kWorldBackgroundArgb, kWorldBackgroundArgb},
    };
    for (const Case& c : cases) {
        f.ui.mail_flags = c.flags;
        const ArgbImage picture = f.Draw();
        EXPECT_EQ(PixelOf(picture, 49, 376), c.at_49) << int{c.flags};
        // Column 58 is read because mail alone starts at 49 and is 10 wide, so 58 is its last
        // column; the parcel, 11 wide, covers it as well.
        EXPECT_EQ(PixelOf(picture, 58, 376), c.at_59) << int{c.flags};
        EXPECT_EQ(PixelOf(picture, 60, 376), c.at_60) << int{c.flags};
        EXPECT_EQ(PixelOf(picture, 69, 376), c.at_69) << int{c.flags};
        EXPECT_EQ(PixelOf(picture, 49, 375), kWorldBackgroundArgb);
    }
}

// A glyph of 20 columns in a cell of 35 leaves 15, halved to 7, so the first cell at 133 shows its
// glyph from 140. The probes one column left and one row above show that the glyph starts exactly
// there.
TEST(GameInterface, CountdownGlyphsCentredInTheirCells) {
    Frame f;
    InstallFlatSet(f.ui, "NUMBER", 11, 20, 30);
    ApplyClientTimerPacket(f.ui, 0, 3600);
    ArgbImage picture = f.Draw();
    const std::size_t expected[] = {0, 1, 10, 0, 0, 10, 0, 0};  // 01:00:00
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(PixelOf(picture, 140 + 35 * k, 30), Flat(expected[k])) << k;
        EXPECT_EQ(PixelOf(picture, 139 + 35 * k, 30), kWorldBackgroundArgb) << k;
        EXPECT_EQ(PixelOf(picture, 140 + 35 * k, 29), kWorldBackgroundArgb) << k;
    }
    ApplyClientTimerPacket(f.ui, 2, 30);
    // 30 seconds are 30000 ms, so the clock stands exactly on the end. Drawing is what notices
    // this: it switches timer_active off and leaves the cells empty.
    f.clock.now += 30000;
    picture = f.Draw();
    EXPECT_FALSE(f.ui.timer_active);
    EXPECT_EQ(PixelOf(picture, 140, 30), kWorldBackgroundArgb);
}

// The bar is 68 high from y 304 and the thumb 10, which leaves 58 pixels of travel. Ten lines with
// five visible scroll by at most 5, and scroll 0 is the bottom: scroll 2 gives 362 - 58 x 2 / 5 =
// 362 - 23 = 339. Three lines cannot scroll, so the thumb rests in the middle, 304 + 29 = 333.
TEST(GameInterface, NoticeThumbFollowsTheScroll) {
    Frame f;
    InstallFlatSet(f.ui, "SCRL001", 34, 12, 10);
    struct Case {
        std::size_t lines;
        std::uint64_t scroll;
        int thumb_y;
    } cases[] = {{3, 0, 333}, {10, 0, 362}, {10, 5, 304}, {10, 2, 339}};
    for (const Case& c : cases) {
        f.ui.notice_log.assign(c.lines, "catatan");
        f.ui.notice_log_scroll = c.scroll;
        const ArgbImage picture = f.Draw();
        EXPECT_EQ(PixelOf(picture, 697, c.thumb_y), Flat(25)) << c.lines << " " << c.scroll;
        EXPECT_EQ(PixelOf(picture, 697, c.thumb_y + 9), Flat(25));
        // Around it the bar picture (frame 33, stretched to 12 x 68).
        if (c.thumb_y > 304) {
            // With the thumb at 304 the pixel above it is already outside the bar, so that case is
            // skipped.
            EXPECT_EQ(PixelOf(picture, 697, c.thumb_y - 1), Flat(33));
        }
    }
    // The scroll of 2 from the last case is still set, so the thumb stays at 339 and only its
    // frame changes, from 25 to 29.
    f.ui.notice_log_drag = true;
    EXPECT_EQ(PixelOf(f.Draw(), 697, 339), Flat(29));
}

TEST(GameInterface, RefreshVeilGreysTheMapViewUntilItsEndTick) {
    Frame f;
    StartRefreshVeil(f.ui);
    f.clock.now += 9999;
    ArgbImage picture = f.Draw();
    // (118, 118, 118) at 112/255 over (32, 32, 40).
    const std::uint32_t veiled = PixelOf(picture, 100, 100);
    EXPECT_NE(veiled, kWorldBackgroundArgb);
    // Blending by hand gives 32 + 86 x 112 / 255 = 32 + 37 = 69; the tolerance of 1 allows for the
    // renderer's rounding.
    EXPECT_NEAR(static_cast<int>(veiled >> 16 & 0xFF), 32 + (118 - 32) * 112 / 255, 1);
    EXPECT_EQ(PixelOf(picture, 13, 100), kWorldBackgroundArgb);
    EXPECT_TRUE(f.ui.veil_active);
    // The veil lasts 10000 ms and its end tick is exclusive: it is still drawn at 9999 and gone at
    // 10000, when the draw also resets its state to zero.
    f.clock.now += 1;  // the end tick itself
    picture = f.Draw();
    EXPECT_EQ(PixelOf(picture, 100, 100), kWorldBackgroundArgb);
    EXPECT_FALSE(f.ui.veil_active);
    EXPECT_EQ(f.ui.veil_end, 0u);
    EXPECT_EQ(f.ui.veil_start, 0u);
}

// The occluder recorded for the text pass must match the box on screen. It starts 4 pixels above
// item_tooltip_y, at 16, and its last pixel is 408 + 164 - 1 = 571 by 16 + 24 - 1 = 39, so 572 is
// background again.
TEST(GameInterface, ItemTooltipBoxAndOccluder) {
    Frame f;
    f.ui.item_tooltip_open = true;
    f.ui.item_tooltip_text = "Pedang";
    f.ui.item_tooltip_y = 20;
    const ArgbImage picture = f.Draw();
    ASSERT_EQ(f.ui.glyph_cache.occluders.size(), 1u);
    const SDL_Rect box = f.ui.glyph_cache.occluders[0];
    EXPECT_EQ(box.x, 408);
    EXPECT_EQ(box.y, 16);
    EXPECT_EQ(box.w, 164);
    EXPECT_EQ(box.h, 24);
    EXPECT_EQ(PixelOf(picture, 408, 16), Argb(3, 7, 66));
    EXPECT_EQ(PixelOf(picture, 409, 17), Argb(74, 94, 224));
    EXPECT_EQ(PixelOf(picture, 571, 39), Argb(3, 7, 66));
    EXPECT_EQ(PixelOf(picture, 572, 39), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 407, 30), kWorldBackgroundArgb);
}

TEST(GameInterface, CursorFrameAndPlace) {
    Frame f;
    InstallFlatSet(f.ui, "CURSOR01", 9, 24, 24);
    f.Clear();
    // Frames change every 100 ms, so tick 250 gives frame 2. The picture starts 4 columns left of
    // the pointer, at 96, and covers 24 columns up to 119.
    DrawCursor(f.ui, f.target.renderer, 100, 50, 250);
    ArgbImage picture = CapturePicture(f.target);
    EXPECT_EQ(PixelOf(picture, 96, 50), Flat(2));
    EXPECT_EQ(PixelOf(picture, 119, 73), Flat(2));
    EXPECT_EQ(PixelOf(picture, 95, 50), kWorldBackgroundArgb);
    EXPECT_EQ(PixelOf(picture, 120, 50), kWorldBackgroundArgb);

    f.Clear();
    // Tick 950 gives 9, which wraps to frame 0 of nine. The unscaled corner (96, 50) becomes 96 x
    // 2 + 10 = 202 and 50 x 2 + 0 = 100, and the 24 pixels become 48, ending at 249 and 147.
    DrawCursorScaled(f.ui, f.target.renderer, 100, 50, 950, 2.0f, 10.0f, 0.0f);
    picture = CapturePicture(f.target);
    EXPECT_EQ(PixelOf(picture, 202, 100), Flat(0));
    EXPECT_EQ(PixelOf(picture, 249, 147), Flat(0));
    EXPECT_EQ(PixelOf(picture, 250, 147), kWorldBackgroundArgb);
}

TEST(ChatArea, BandsFollowTheVisibleEntriesAndStretchInThreePieces) {
    Frame f;
    // Band frame b: four zones of the 408-pixel strip, split at 172, 204 and 236, index 48 + 4b + zone.
    InstallSet(f.ui, "CHATBACK", std::vector<std::pair<int, int>>(4, {408, 13}), [](std::size_t b, int x, int) {
        // The zones change inside the pieces, not only at their joins, so a piece taken from the
        // wrong source column shows. The middle piece starts at screen x 218 with source 172; zone
        // 2 begins 32 columns later, at 250.
        const int zone = x < 172 ? 0 : x < 204 ? 1 : x < 236 ? 2 : 3;
        return static_cast<std::uint8_t>(48 + 4 * b + zone);
    });
    const auto band = [](std::size_t b, int zone) {
        return KitColour(0, static_cast<std::uint8_t>(48 + 4 * b + zone));
    };
    for (int i = 0; i < 12; ++i) f.ui.chat_log.push_back({static_cast<std::uint64_t>(i % 4), 128, "baris"});
    // first is the log index expected in the top row. Twelve entries with five rows give 12 - 5 =
    // 7 at scroll 0 and 3 at scroll 4; a scroll of 100 is held at the oldest entry, 0.
    struct Case {
        std::uint64_t scroll;
        std::size_t first;
    } cases[] = {{0, 7}, {4, 3}, {100, 0}};
    for (const Case& c : cases) {
        f.ui.chat_log_scroll = c.scroll;
        f.Clear();
        DrawChatLogBackground(f.ui, f.target.renderer);
        const ArgbImage picture = CapturePicture(f.target);
        for (int row = 0; row < 5; ++row) {
            // Entry i was given band i % 4, so with first 3 the third row shows entry 5 and band
            // 1.
            const std::size_t b = (c.first + static_cast<std::size_t>(row)) % 4;
            const int y = 390 + 13 * row + 6;
            EXPECT_EQ(PixelOf(picture, 14, y), band(b, 0)) << c.scroll << " row " << row;
            EXPECT_EQ(PixelOf(picture, 218, y), band(b, 1));  // the middle piece starts at source x 172
            EXPECT_EQ(PixelOf(picture, 250, y), band(b, 2));
            EXPECT_EQ(PixelOf(picture, 282, y), band(b, 2));  // the right piece starts at source x 204
            EXPECT_EQ(PixelOf(picture, 485, y), band(b, 3));
        }
        EXPECT_EQ(PixelOf(picture, 250, 390 + 65 + 1), Argb(3, 4, 5));  // the dark command line over row 6
        EXPECT_EQ(PixelOf(picture, 486, 400), kWorldBackgroundArgb);
    }

    // Three entries: rows 3 to 5 get band 0; an open prompt makes the white field with its rim and border.
    f.ui.chat_log.resize(3);
    // The last case left the scroll at 100. Entries 0 to 2 now fill the rows from the top, so the
    // row at 390 + 13 x 2 shows entry 2 and band 2.
    f.ui.chat_log_scroll = 0;
    f.ui.lines.open = PromptLine::Say;
    f.Clear();
    DrawChatLogBackground(f.ui, f.target.renderer);
    const ArgbImage picture = CapturePicture(f.target);
    EXPECT_EQ(PixelOf(picture, 20, 390 + 13 * 2), band(2, 0));
    EXPECT_EQ(PixelOf(picture, 20, 390 + 13 * 3), band(0, 0));
    EXPECT_EQ(PixelOf(picture, 20, 390 + 13 * 4), band(0, 0));
    EXPECT_EQ(PixelOf(picture, 14, 455), Argb(18, 21, 23));
    EXPECT_EQ(PixelOf(picture, 15, 456), Argb(224, 224, 224));
    EXPECT_EQ(PixelOf(picture, 20, 460), Argb(255, 255, 255));
}

// Each of the 34 frames lasts 80 ms, a round of 2720 ms. At 9999 ms that is step 124, and 124 - 3
// x 34 = 22. The 144-pixel picture is centred: (704 - 144) / 2 = 280 and (480 - 144) / 2 = 168.
TEST(TransferScreen, BlackWithTheAnimationFrameOfItsTime) {
    Frame f;
    InstallFlatSet(f.ui, "TRANSSVR", 34, 144, 144);
    f.Clear();
    DrawServerTransferScreen(f.ui, f.target.renderer);  // never started
    EXPECT_EQ(PixelOf(CapturePicture(f.target), 300, 200), kWorldBackgroundArgb);

    StartServerTransfer(f.ui);
    SDL_Rect clip{0, 0, 10, 10};
    // A small clip left by earlier drawing must not limit the black screen. Only the first case
    // meets this clip, because drawing removes it.
    SDL_RenderSetClipRect(f.target.renderer, &clip);
    const std::pair<std::uint64_t, std::size_t> cases[] = {{0, 0}, {79, 0}, {80, 1}, {2719, 33}, {2720, 0}, {9999, 22}};
    const std::uint64_t start = f.clock.now;
    for (const auto& [elapsed, frame] : cases) {
        f.clock.now = start + elapsed;
        f.Clear();
        DrawServerTransferScreen(f.ui, f.target.renderer);
        const ArgbImage picture = CapturePicture(f.target);
        EXPECT_EQ(PixelOf(picture, 280, 168), Flat(frame)) << elapsed;
        EXPECT_EQ(PixelOf(picture, 423, 311), Flat(frame)) << elapsed;
        EXPECT_EQ(PixelOf(picture, 279, 168), Argb(0, 0, 0)) << elapsed;
        EXPECT_EQ(PixelOf(picture, 703, 479), Argb(0, 0, 0)) << elapsed;  // the clip was taken off
    }
    // At 10000 ms the screen has ended and draws nothing, so the background stays as it does
    // before a transfer starts.
    f.clock.now = start + 10000;
    f.Clear();
    DrawServerTransferScreen(f.ui, f.target.renderer);
    EXPECT_EQ(PixelOf(CapturePicture(f.target), 300, 200), kWorldBackgroundArgb);
}

}  // namespace
