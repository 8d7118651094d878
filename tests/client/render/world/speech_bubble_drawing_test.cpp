// Speech bubbles over a small scene: wrapping in the bitmap font, where each bubble goes so that it keeps clear of
// the health bars and of the bubbles before it, what it draws, and the info box.
#include "client/render/world/speech_bubble_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/world/health_bars.h"
#include "client/session/world/entity_model.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/ui_clock.h"
#include "tests/client/render/world/overlay_scene_kit.h"
#include "tests/support/bitmap_font_file.h"
#include "tools/datakit/bitmap_font_writer.h"

namespace {

constexpr std::int32_t kGlyph = 6;  // every character of the test font

bool Meets(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

struct Bubbles : OverlaySceneKit {
    UiState ui;
    std::uint64_t ticks = 50000;

    void SetUp() override {
        OverlaySceneKit::SetUp();
        ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(kGlyph);
        SetUiClockForTest([this] { return ticks; });
    }
    void TearDown() override {
        SetUiClockForTest({});
        ReleaseUiTextures(ui);
    }

    void Draw() { DrawSpeechBubbles(ui, w.Renderer(), w.world, ticks, kOverlayOwnId); }

    const std::vector<SDL_Rect>& Layout() const { return ui.bubble_layout; }

    // The own character's box and its bar, as a scene and a health packet would leave them.
    SDL_Rect OwnBar() {
        const SDL_Point at = Anchor(12, 9);
        w.world.local_hit_box = ScreenRect{at.x - 6, at.y - 20, 12, 24};
        SetHealthBar(w.world, kOverlayOwnId, 0, 80);
        return {at.x - 12, at.y - 50, 24, 6};
    }

    void SetNameTags(bool npcs, bool characters) {
        ui.control_options.custom_options[kShowNpcNames] = npcs;
        ui.control_options.custom_options[kShowCharacterNames] = characters;
    }
};

TEST_F(Bubbles, TextsWrapAtTheWidthWithLongWordsCutIntoPiecesThatFit) {
    const std::string forty(40, 'x');
    struct Case {
        std::string text;
        std::int32_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hello world foo", 96, {"hello world foo"}},  // 90 px: one line
        {"aaaaaaaaaa bbbbbbbbbb", 96, {"aaaaaaaaaa", "bbbbbbbbbb"}},
        {"a\n\nb", 96, {"a", "", "b"}},
        {"", 96, {""}},
        {" \t ", 96, {""}},
        {forty, 96, {std::string(16, 'x'), std::string(16, 'x'), std::string(8, 'x')}},
        // The start of a long word fills the line before it; the rest is cut, and its last piece takes the next word.
        {"ab " + forty + " cd", 96, {"ab " + std::string(13, 'x'), std::string(16, 'x'), std::string(11, 'x') + " cd"}},
        {forty, 128, {std::string(21, 'x'), std::string(19, 'x')}},
        {forty, 3, std::vector<std::string>(40, "x")},  // a piece takes a byte even when it does not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.width));
        const std::vector<std::string> lines = WrapBubbleText(ui, c.text, c.width);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines) {
            if (line.size() > 1) {
                EXPECT_LE(kGlyph * static_cast<std::int32_t>(line.size()), c.width) << line;
            }
        }
    }
}

TEST_F(Bubbles, BubbleTextsAreCutTo72BytesAnd26Lines) {
    std::int32_t widest = 0;
    const std::vector<std::string> cut = BubbleLines(ui, std::string(100, 'y'), 0, widest);
    std::size_t bytes = 0;
    for (const std::string& line : cut) bytes += line.size();
    EXPECT_EQ(bytes, 72u);
    EXPECT_EQ(widest, 96);

    std::string many;
    for (int i = 0; i < 36; ++i) many += "a\n";  // 72 bytes: 37 lines
    const std::vector<std::string> lines = BubbleLines(ui, many, 0, widest);
    ASSERT_EQ(lines.size(), kBubbleMaxLines);
    EXPECT_EQ(lines[24], "a");
    EXPECT_EQ(lines[25], "a...");
    EXPECT_EQ(widest, kGlyph);  // measured before the dots

    EXPECT_EQ(BubbleLines(ui, std::string(40, 'z'), kScriptMessageBubble, widest).size(), 2u);
    EXPECT_EQ(widest, 21 * kGlyph);
}

TEST_F(Bubbles, TheLocalPlayersEchoAndOwnIdStandOverItWithoutCoveringEachOther) {
    ShowOwnSpeech(ui, "ana", 0, "Halo");  // "ana: Halo", 54 px
    AddSpeechBubble(ui, kOverlayOwnId, 0, "Apa kabar");
    Draw();
    const SDL_Point at = Anchor(12, 9);
    ASSERT_EQ(Layout().size(), 2u);
    // Centred over the player, above it by 44 px, its own height and the name tag's 27 px.
    const std::int32_t width = 9 * kGlyph + 16;
    EXPECT_EQ(Layout()[0].x, at.x - width / 2 - 2);
    EXPECT_EQ(Layout()[0].y, at.y - 44 - 18 - 27 - 2);
    EXPECT_EQ(Layout()[0].w, width + 4);
    EXPECT_EQ(Layout()[0].h, 13 + 10);
    EXPECT_EQ(Layout()[1].x + Layout()[1].w / 2, at.x);
    EXPECT_FALSE(Meets(Layout()[0], Layout()[1]));

    // The echo ages out after 3.5 s, at the next drawing.
    ticks += kSpeechBubbleMs;
    Draw();
    EXPECT_TRUE(ui.speech_bubbles.empty());
    EXPECT_TRUE(Layout().empty());
}

TEST_F(Bubbles, AnUnknownSpeakerOrOneOutsideTheViewIsNotDrawn) {
    AddSpeechBubble(ui, kWolf, 0, "Auuu");
    Draw();
    EXPECT_TRUE(Layout().empty());

    AddCreature(kWolf, 29, 0);
    const SDL_Point far = GetEntityScreenPosition(w.world, kWolf);
    ASSERT_FALSE(SDL_PointInRect(&far, &kMapViewRect));
    Draw();
    EXPECT_TRUE(Layout().empty());
    EXPECT_EQ(ui.speech_bubbles.size(), 1u) << "kept until it expires";

    AddCreature(kWolf, 14, 9);
    Draw();
    EXPECT_EQ(Layout().size(), 1u);
}

TEST_F(Bubbles, ABarPushesTheBubbleBelowTheSpeakerOrToTheNextStackedPlace) {
    SetNameTags(true, false);
    const SDL_Rect own_bar = OwnBar();
    const SDL_Point at = Anchor(12, 9);
    ShowOwnSpeech(ui, "ana", 0, "Halo");
    Draw();
    ASSERT_EQ(Layout().size(), 1u);
    EXPECT_EQ(Layout()[0].y + 2, at.y + 7) << "below the speaker";
    EXPECT_FALSE(Meets(Layout()[0], own_bar));
    // The tail points up: two pixels above the top edge, at the speaker.
    const SDL_Color white{255, 255, 255, 255};
    EXPECT_EQ(w.PixelAt(at.x, at.y + 5), Opaque(white));
    EXPECT_NE(w.PixelAt(at.x, at.y + 7), Opaque(white)) << "the gap in the top edge under the tail";

    // A bar under the place below as well: the first stacked place above the preferred one.
    AddCreature(kWolf, 12, 12);
    const SDL_Point wolf = GetEntityScreenPosition(w.world, kWolf);
    SetBox(kWolf, wolf.x - 6, wolf.y - 20, 12, 24);
    SetHealthBar(w.world, kWolf, 0, 50);
    SDL_Rect wolf_bar{};
    ASSERT_TRUE(GetHealthBarRect(w.world, kWolf, kOverlayOwnId, wolf_bar));
    w.Clear();
    Draw();
    ASSERT_EQ(Layout().size(), 1u);
    const std::int32_t preferred = at.y - 44 - 18;
    EXPECT_EQ(Layout()[0].y + 2, preferred - (13 + 9));
    for (const SDL_Rect& bar : {own_bar, wolf_bar}) EXPECT_FALSE(Meets(Layout()[0], bar));
}

TEST_F(Bubbles, AScriptMessageIsBlueHigherAndWiderAndNameTagsLiftPerSpeakerKind) {
    SetNameTags(true, false);
    AddCharacter(kGuard, 6, 9);
    AddCharacter(kPlayer, 18, 9);
    const std::string twenty(20, 'z');  // 120 px: one line at 128, two at 96
    AddSpeechBubble(ui, kGuard, 0, "Selamat datang");
    AddSpeechBubble(ui, kPlayer, 0, twenty);
    Draw();
    ASSERT_EQ(Layout().size(), 2u);
    const SDL_Point guard = GetEntityScreenPosition(w.world, kGuard);
    const SDL_Point player = GetEntityScreenPosition(w.world, kPlayer);
    EXPECT_EQ(Layout()[0].y + 2, guard.y - 44 - 18 - 27) << "the NPC's name tag is shown";
    EXPECT_EQ(Layout()[1].y + 2, player.y - 44 - 31) << "the player's is not; two lines";

    AddSpeechBubble(ui, kPlayer, kScriptMessageBubble, twenty);
    w.Clear();
    Draw();
    ASSERT_EQ(Layout().size(), 2u);
    const SDL_Rect script = Layout()[1];
    EXPECT_EQ(script.h, 13 + 10);
    EXPECT_EQ(script.y + 2, player.y - 44 - 18 - 12);
    EXPECT_EQ(w.PixelAt(script.x + 2 + 4, script.y + 2), Opaque({64, 128, 255, 255})) << "the top edge";
    EXPECT_EQ(ui.chat_log.size(), 2u) << "a script message adds no chat line";
}

TEST_F(Bubbles, TheCallersClipAndBlendModeComeBack) {
    SDL_Renderer* renderer = w.Renderer();
    const SDL_Rect caller{20, 25, 400, 300};
    SDL_RenderSetClipRect(renderer, &caller);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    ShowOwnSpeech(ui, "ana", 0, "Halo");
    Draw();
    EXPECT_EQ(Layout().size(), 1u);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer));
    EXPECT_TRUE(SDL_RectEquals(&clip, &caller));
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);

    // A clip beside the map view: nothing is drawn.
    const SDL_Rect beside{500, 20, 100, 100};
    SDL_RenderSetClipRect(renderer, &beside);
    w.Clear();
    Draw();
    EXPECT_TRUE(Layout().empty());
    EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480), 0u);
}

TEST_F(Bubbles, TheInfoBoxSitsOnItsBottomLineAndLeavesBlendingOff) {
    const std::vector<std::string> lines{"FPS 60", "Frame 3.2 ms"};
    SDL_Renderer* renderer = w.Renderer();
    DrawInfoBox(ui, renderer, lines);
    const std::int32_t width = 12 * kGlyph + 10;
    const SDL_Color background{32, 32, 40, 255};
    const ArgbImage picture = w.Capture();
    // The outline's corners, and nothing beyond them.
    EXPECT_EQ(CountPixelsOtherThan(picture, background, 18, 333, width, 35), std::uint64_t(width) * 35);
    EXPECT_EQ(CountPixelsOtherThan(picture, background, 0, 0, 704, 480), std::uint64_t(width) * 35);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

// Over the scene, a shout and a creature's bubble pushed below it by its bar, in the sample bitmap font.
TEST_F(Bubbles, GoldenTwoBubblesAndABar) {
    BitmapFontGlyphs glyphs;
    std::string error;
    ASSERT_TRUE(DrawSampleBitmapFontGlyphs(glyphs, error)) << error;
    ui.glyph_cache.bitmap_font_file = WriteBitmapFont(glyphs);
    SetNameTags(true, false);
    AddCreature(kWolf, 15, 9);
    SetHealthBar(w.world, kWolf, 0, 60);
    ShowOwnSpeech(ui, "ana", 1, "Tolong! Serigala datang dari utara");
    AddSpeechBubble(ui, kWolf, 0, "Auuu auuu");
    DrawMapScene(w.world, w.Renderer(), {}, {});
    DrawHealthBars(w.world, w.Renderer(), kOverlayOwnId);
    Draw();
    ASSERT_EQ(Layout().size(), 2u);
    const SDL_Point at = Anchor(12, 9);
    ExpectGoldenPicture(CropPicture(w.Capture(), at.x - 80, at.y - 110, 240, 160), "speech_bubbles_and_bar");
}

}  // namespace
