// The dialog framework drawn: a synthetic frame tile compared exactly, the flat button's looks probed, and scenes
// of the sample install (paper, pop-up, a board with its delete confirmation, the reconnect prompt) written to
// ui-scenes/ for a person to look at, with probes of what each must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/popup_dialog.h"
#include "client/screens/dialogs/reconnect_prompt_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

// Nine 16x16 tiles, each a 4x4 grid of 4-pixel blocks in colours of its own, so that every cut shows.
bool InstallSyntheticFrameTiles(UiState& ui) {
    KitSprites sprites;
    sprites.canvas_width = 16;
    sprites.canvas_height = 16;
    for (int frame = 0; frame < 9; ++frame) {
        KitFrame tile{0, 0, 16, 16, 0, {}};
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The palette index is 48 plus 16 per frame plus the block number. The last one,
                // frame 8 block 15, is 191 and still fits a byte.
                tile.indices.push_back(static_cast<std::uint8_t>(48 + frame * 16 + (y / 4) * 4 + x / 4));
            }
        }
        sprites.frames.push_back(tile);
    }
    SpriteBank bank;
    std::string error;
    if (!MakeKitBank(sprites, bank, error)) return false;
    // The frame drawing looks its tiles up in this set, so the synthetic bank takes the place of
    // installed images.
    ui.image_cache.image_sets[kDialogFrameSet].bank = std::move(bank);
    return true;
}

TEST(DialogFrameScene, TilesRepeatAndAreCutAtTheFarEdges) {
    SoftwareRenderer target(80, 60);
    UiState ui;
    ASSERT_TRUE(InstallSyntheticFrameTiles(ui));
    SDL_SetRenderDrawColor(target.renderer, 32, 32, 40, 255);
    SDL_RenderClear(target.renderer);
    DrawDialogFrame(ui, target.renderer, {4, 4, 70, 50});   // centre 38 x 18: tiles cut to 6 and 2 pixels
    // Two border tiles need 32 pixels across, and this frame is 31 wide.
    DrawDialogFrame(ui, target.renderer, {76, 2, 31, 40});  // too narrow: nothing
    const ArgbImage picture = CapturePicture(target);
    // The centre's first tile starts with frame 8's first block; its third column is cut 6 pixels in.
    EXPECT_EQ(PixelOf(picture, 20, 20), KitColour(0, 48 + 8 * 16));
    // The centre starts at x 20, so its tiles begin at 20, 36 and 52. Pixel 57 is 5 into the third
    // tile, which is block 1.
    EXPECT_EQ(PixelOf(picture, 52 + 5, 20), KitColour(0, 48 + 8 * 16 + 1));
    // x 77 lies beyond the first frame, which ends at 73, and inside the narrow one, so the
    // background colour proves that nothing was drawn there.
    EXPECT_EQ(PixelOf(picture, 77, 10), 0xFF202028u);
    ExpectGoldenPicture(picture, "dialog_frame_tiles");
    // The textures were made with target's renderer, so they are released while it still exists.
    ReleaseUiTextures(ui);
}

TEST(FlatButtonScene, PressingSwapsTheEdgesAndTheHighlightRingsIt) {
    UiScene s;
    s.Clear();
    // The two flags are highlight, then pressed. The probes below rely on this order: the second
    // button is pressed and the third is highlighted.
    DrawFlatButton(s.ui, s.Renderer(), {20, 20, 80, 22}, "Reconnect", false, false);
    DrawFlatButton(s.ui, s.Renderer(), {20, 60, 80, 22}, "Reconnect", false, true);
    DrawFlatButton(s.ui, s.Renderer(), {20, 100, 80, 22}, "Leave", true, false);
    DrawFlatButton(s.ui, s.Renderer(), {20, 140, 7, 22}, "x", true, false);  // too small: nothing
    const ArgbImage picture = s.Save("flat_buttons");
    const std::uint32_t light = Argb(210, 216, 240);
    const std::uint32_t shade = Argb(87, 96, 148);
    // A raised button has light top and left edges and dark bottom and right ones; pressing swaps
    // them and darkens the face. The ring lies outside the button: for the one at (20, 100), the
    // pixels at 17, 18 and 19 are its three shades from outside in. The small button at (20, 140)
    // leaves both its corner and its ring position as background.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {20, 20, light},
        {50, 20, light},
        {20, 35, light},
        {99, 41, shade},
        {99, 25, shade},
        {21, 39, Argb(148, 162, 206)},  // the face
        {20, 60, shade},
        {50, 60, shade},
        {99, 81, light},
        {21, 79, Argb(137, 149, 190)},
        {17, 97, Argb(58, 61, 67)},
        {18, 98, Argb(43, 48, 143)},
        {19, 99, Argb(35, 36, 48)},
        {20, 100, light},
        {20, 140, Argb(32, 32, 40)},
        {17, 137, Argb(32, 32, 40)},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(PixelOf(picture, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
    // The label moves one pixel right and down when pressed.
    bool same = true;
    // The buttons are 40 pixels apart, so y 23 above matches 63 below; reading at 64 and one
    // further right accounts for the shift. Just the ink colour is compared, because the two faces
    // differ.
    for (int y = 0; y < 16 && same; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool up = PixelOf(picture, 30 + x, 23 + y) == Argb(34, 31, 49);
            const bool down = PixelOf(picture, 31 + x, 64 + y) == Argb(34, 31, 49);
            if (up != down) same = false;
        }
    }
    EXPECT_TRUE(same);
}

// Builds the paper packet: columns and lines in bytes 1 and 2, then the text size with its high
// byte first. A text of 300 bytes gives 1 and 44. The size has 16 bits, so the text must stay
// below 65536 bytes.
std::vector<std::uint8_t> PaperPayload(std::uint8_t columns, std::uint8_t lines, const std::string& text) {
    std::vector<std::uint8_t> payload{0,
                                      columns,
                                      lines,
                                      0,
                                      static_cast<std::uint8_t>(text.size() >> 8),
                                      static_cast<std::uint8_t>(text.size() & 0xFF)};
    for (const char byte : text) payload.push_back(static_cast<std::uint8_t>(byte));
    return payload;
}

TEST(DialogScenes, ThePaperScrolledAndBoundedByDrawing) {
    UiScene s;
    std::string text;
    // The newline after the last row opens one more, empty line, so the paper has 91 lines and not
    // 90.
    for (int row = 1; row <= 90; ++row) text += "Paper row " + std::to_string(row) + "\n";
    ASSERT_TRUE(ApplyPaperPopupPacket(s.ui, PaperPayload(20, 10, text)));
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    s.Save("paper_top");
    ASSERT_EQ(s.ui.glyph_cache.occluders.size(), 1u);  // the whole rectangle covers the HD texts
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_EQ(s.ui.glyph_cache.occluders[0].w, dialog.w);

    // 200 steps are more than the text has lines, so the selection runs far past the end before
    // the next drawing.
    for (int i = 0; i < 200; ++i) MoveListSelection(s.ui, 1);
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    EXPECT_EQ(s.ui.popup_top_line, 83u);  // drawing brought the first line back: the last 8 lines show
    const ArgbImage bottom = s.Save("paper_bottom");
    // The thumb sits at the bottom of the track.
    const SDL_Rect thumb = GetDialogListThumbRect(s.ui);
    // Fully scrolled, the thumb's top is 13 pixels above the end of the bar.
    EXPECT_EQ(thumb.y, GetDialogListScrollBarRect(s.ui).y + GetDialogListScrollBarRect(s.ui).h - 13);
    EXPECT_NE(PixelOf(bottom, thumb.x + 6, thumb.y + 6), Argb(32, 32, 40));
}

TEST(DialogScenes, ThePopupWithItsOkButtonAndThirtyLinesShowingTwentyFour) {
    UiScene s;
    OpenPopupText(s.ui,
                  "Selamat datang di Padang Uji!\nPenjaga Desa menunggu di gerbang utara. Bawa tiga ramuan merah "
                  "dan jangan lupa menyapa Kelinci Liar di jalan.\n\nTekan OK untuk menutup pesan ini.");
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage picture = s.Save("popup");
    const SDL_Rect ok = GetPopupOkButtonRect(GetDialogRect(s.ui));
    EXPECT_EQ(PixelOf(picture, ok.x + 3, ok.y + ok.h - 3), Argb(148, 162, 206));  // the OK's face
    EXPECT_EQ(PixelOf(picture, ok.x - 3, ok.y - 3), Argb(58, 61, 67));            // always highlighted

    // Setting the armed command stands in for a held mouse button; the drawing takes the pressed
    // look from it.
    s.ui.pressed_dialog_command = DialogCommand::Close;
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    EXPECT_EQ(PixelOf(s.Capture(), ok.x + 3, ok.y + ok.h - 3), Argb(137, 149, 190));

    std::string lines;
    for (int line = 1; line <= 30; ++line) lines += "Baris ke-" + std::to_string(line) + "\n";
    lines.pop_back();
    OpenPopupText(s.ui, lines);
    const SDL_Rect tall = GetDialogRect(s.ui);
    EXPECT_EQ(tall.h, 440);
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage thirty = s.Save("popup_thirty_lines");
    // Line 24 is drawn, line 25 (where the clip ends) is not.
    const auto inked = [&](int row) {
        for (int y = tall.y + 28 + 14 * row; y < tall.y + 28 + 14 * row + 14; ++y) {
            for (int x = tall.x + 36; x < tall.x + 120; ++x) {
                if (PixelOf(thirty, x, y) == Argb(49, 24, 12)) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(23));
    EXPECT_FALSE(inked(24));
}

TEST(DialogScenes, ABoardWithGreyedButtonsFocusAndTheDeleteConfirmation) {
    UiScene s;
    s.ui.dialog_kind = DialogKind::PostList;
    // The first picture has Write, Delete and Mark allowed and serves as the reference for the
    // greyed one and for the overlay check further down.
    s.ui.board_list_flag = 3;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage allowed = s.Capture();
    s.ui.board_list_flag = 0;  // Write, Delete and Mark greyed over the frame image
    s.ui.editor_button_focus = 0;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage greyed = s.Save("post_list_greyed");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    bool differs = false;
    // Compares the 72 by 16 pixels at offset (112, 317), where Write lies. One differing pixel is
    // enough.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 72; ++x) {
            if (PixelOf(allowed, dialog.x + 112 + x, dialog.y + 317 + y) !=
                PixelOf(greyed, dialog.x + 112 + x, dialog.y + 317 + y)) {
                differs = true;
            }
        }
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(PixelOf(greyed, dialog.x + 37, dialog.y + 317), Argb(45, 63, 174));  // the focus ring on Open

    s.ui.board_list_flag = 3;
    s.ui.delete_confirm_open = true;
    // The focus now counts in the overlay's table, where 0 is Delete and 1 is Cancel.
    s.ui.editor_button_focus = 1;
    s.ui.pressed_dialog_command = DialogCommand::Delete;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage confirm = s.Save("post_list_delete_confirmation");
    const SDL_Rect box = GetDialogOverlayBox(s.ui);
    // Delete's corner is at offset (25, 52). One pixel in and 20 down shows the face, here in its
    // pressed shade.
    EXPECT_EQ(PixelOf(confirm, box.x + 25 + 1, box.y + 52 + 20), Argb(137, 149, 190));  // Delete pressed
    EXPECT_EQ(PixelOf(confirm, box.x + 120 - 3, box.y + 52 - 3), Argb(58, 61, 67));     // Cancel focused
    // Under the overlay the dialog's own Open has lost its focus ring, so the pixel is the same as
    // in the first picture, drawn without a focus.
    EXPECT_EQ(PixelOf(confirm, dialog.x + 37, dialog.y + 317), PixelOf(allowed, dialog.x + 37, dialog.y + 317));

    s.ui.board_notice_text = "Post sudah dihapus.";
    // The notice's OK is at index 0; the focus on Cancel at index 1 would point past it.
    s.ui.editor_button_focus = 0;
    s.ui.pressed_dialog_command = DialogCommand::None;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    s.Save("post_list_notice");
}

TEST(DialogScenes, SettingsAndBoardPageKindsAndNpcOccluders) {
    UiScene s;
    s.ui.dialog_kind = DialogKind::BoardPage;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    const ArgbImage page = s.Save("board_page");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_NE(PixelOf(page, dialog.x + 200, dialog.y + 150), Argb(32, 32, 40));  // a row piece

    s.ui.dialog_kind = DialogKind::ProfileText;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    s.Save("profile_text_frame");

    // NPC frames register their opaque parts instead of the rectangle; kind 12's image follows the portrait.
    for (const auto& [kind, portrait] : {std::pair{DialogKind::NpcMenu, false}, std::pair{DialogKind::NpcInput, false},
                                         std::pair{DialogKind::NpcInput, true}}) {
        // Drawing adds to the list, so it is emptied first to hold the rectangles of this kind
        // alone.
        s.ui.glyph_cache.occluders.clear();
        s.ui.dialog_kind = kind;
        s.ui.npc_portrait_is_character = portrait;
        DrawActiveDialog(s.ui, s.Renderer(), s.World());
        std::vector<SDL_Rect> expected;
        // Takes the rectangles that drawing registered and leaves the cache empty. The next call
        // can then fill it from the image directly, and the two lists are compared entry by entry,
        // order included.
        std::swap(expected, s.ui.glyph_cache.occluders);
        AddImageOcclusionRects(s.ui, GetDialogOccluderImage(s.ui), GetDialogRect(s.ui));
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.size(), s.ui.glyph_cache.occluders.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(SDL_RectEquals(&expected[i], &s.ui.glyph_cache.occluders[i]));
        }
    }
    // The loop ended with the NPC input and a character portrait, and this is the image for that
    // case.
    EXPECT_STREQ(GetDialogOccluderImage(s.ui), "DLGMSG5");
}

TEST(ReconnectPromptScene, TheQuestionTheButtonsAndItsOccluder) {
    UiScene s;
    s.ui.dialog_kind = DialogKind::Options;
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    OpenReconnectPrompt(s.ui);
    // The Options dialog drawn before has registered its own area, so the list is cleared to leave
    // the prompt's alone.
    s.ui.glyph_cache.occluders.clear();
    DrawReconnectPrompt(s.ui, s.Renderer());
    const ArgbImage picture = s.Save("reconnect_prompt");
    ASSERT_EQ(s.ui.glyph_cache.occluders.size(), 1u);
    // 157 on both sides of a box 390 wide makes 704, so the prompt is centred in the frame.
    EXPECT_EQ(s.ui.glyph_cache.occluders[0].x, 157);
    EXPECT_EQ(s.ui.glyph_cache.occluders[0].w, 390);
    // The ring begins 3 pixels outside a button. Reconnect's corner is (262, 245) and Leave's is
    // (390, 245), hence x 259 and 387.
    EXPECT_EQ(PixelOf(picture, 259, 242), Argb(58, 61, 67));  // Reconnect has the focus
    EXPECT_NE(PixelOf(picture, 387, 242), Argb(58, 61, 67));
    EXPECT_EQ(PixelOf(picture, 390, 245), Argb(210, 216, 240));

    s.ui.reconnect_focus = kLeaveFocus;
    // Drawn over the earlier picture without clearing, which is enough for a probe of Leave's new
    // ring.
    DrawReconnectPrompt(s.ui, s.Renderer());
    EXPECT_EQ(PixelOf(s.Capture(), 387, 242), Argb(58, 61, 67));

    CloseReconnectPrompt(s.ui);
    s.ui.glyph_cache.occluders.clear();
    // Once closed, the prompt must not register an area, or it would go on covering the texts
    // beneath it.
    DrawReconnectPrompt(s.ui, s.Renderer());
    EXPECT_TRUE(s.ui.glyph_cache.occluders.empty());
}

TEST(ClickReconnectPrompt, ButtonsAnswerAndEverythingElseIsNone) {
    UiState ui;
    struct Case {
        std::int32_t x, y;
        ReconnectChoice choice;
        // The focus expected after the click. A click that hits nothing keeps the focus of the
        // case before, so the order of the cases matters: (380, 250) expects Leave because (400,
        // 250) came first.
        std::uint32_t focus;
    } cases[] = {
        {300, 250, ReconnectChoice::Reconnect, kReconnectFocus}, {400, 250, ReconnectChoice::Leave, kLeaveFocus},
        {380, 250, ReconnectChoice::None, kLeaveFocus},          {300, 270, ReconnectChoice::None, kLeaveFocus},
        {262, 245, ReconnectChoice::Reconnect, kReconnectFocus}, {501, 269, ReconnectChoice::Leave, kLeaveFocus},
        {374, 250, ReconnectChoice::None, kLeaveFocus},          {300, 244, ReconnectChoice::None, kLeaveFocus},
    };
    // The same point answers Reconnect once the prompt is open.
    EXPECT_EQ(ClickReconnectPrompt(ui, 300, 250), ReconnectChoice::None);  // closed
    OpenReconnectPrompt(ui);
    for (const Case& c : cases) {
        EXPECT_EQ(ClickReconnectPrompt(ui, c.x, c.y), c.choice) << c.x << "," << c.y;
        EXPECT_EQ(ui.reconnect_focus, c.focus) << c.x << "," << c.y;
    }
}

}  // namespace
