// Mount sprites over a flat-coloured RIDINGS bank (frame i is index 80 + i, 16 x 40 above its origin, drawn at
// half size), and the clip that the foreground band sets and gives back.
#include "client/render/characters/mount_sprites.h"

#include <gtest/gtest.h>

#include "client/render/textures/restore_clip_rect.h"
#include "tests/support/render_kit.h"

namespace {

constexpr std::int32_t kMountX = 32;
constexpr std::int32_t kMountY = 40;
constexpr std::uint32_t kPalette = 1;

struct MountKit : ::testing::Test {
    RenderWorld w{64, 64};
    ScreenRect box;
    CharacterDrawContext context;

    // Look 0 walks frames 2..5 (100 ms each) in every facing and stands on frame 1; look 1 does the same with a
    // seat table entry and a half-translucent walk; look 2 has no blocks at all; look 3 only a block 0 (frame 6).
    void SetUp() override {
        std::string error;
        KitSprites sprites;
        sprites.palettes = 2;
        for (std::uint8_t i = 0; i < 8; ++i) sprites.frames.push_back({-8, -40, 16, 40, std::uint8_t(80 + i), {}});
        ASSERT_TRUE(MakeKitBank(sprites, w.view.mount_bank, error)) << error;
        DnaDefinition walker;
        walker.palette = kPalette;
        walker.blocks = {{{0, 100, 0}}};
        for (int f = 0; f < 4; ++f) walker.blocks.push_back({{1, 100, 0}});
        for (int f = 0; f < 4; ++f) walker.blocks.push_back({{2, 100, 0}, {3, 100, 0}, {4, 100, 0}, {5, 100, 0}});
        DnaDefinition seated = walker;
        for (DnaFrame& step : seated.blocks[1]) step.flag = 128;
        DnaDefinition only_first;
        only_first.palette = kPalette;
        only_first.blocks = {{{6, 100, 0}}};
        ASSERT_TRUE(MakeKitDnaTable({walker, seated, DnaDefinition{}, only_first}, w.view.mount_table, error)) << error;
        w.view.mount_seats[1] = {PixelOffset{0, 0}, {0, -18}, {0, 0}, {2, -20}};
        context.sprites = w.Context(&box);
    }

    PixelOffset Draw(std::uint16_t look, std::int32_t facing, bool moving, std::uint8_t dye = 0) {
        w.Clear();
        box = {};
        return DrawMountSprite(context, look, dye, kMountX, kMountY, facing, moving);
    }
    std::uint32_t At(int dy) const { return w.PixelAt(kMountX, kMountY + dy); }
};

TEST_F(MountKit, BlocksTimesAndSeats) {
    w.world.clock_ms = 1000;
    // Look 0 has no seat entry: walking, it runs its 400 ms block in one 160 ms step: t = 40 x 400 / 160 = 100.
    EXPECT_EQ(Draw(0, 2, true), (PixelOffset{kMountX, kMountY}));
    EXPECT_EQ(At(-4), KitColour(kPalette, 83));
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kMountX - 4, kMountY - 20, 8, 20));
    Draw(0, 2, false);
    EXPECT_EQ(At(-4), KitColour(kPalette, 81));
    // Look 1 has a seat entry, so its walk keeps the clock (1000 mod 400 = 200) and its facing's seat.
    EXPECT_EQ(Draw(1, 3, true), (PixelOffset{kMountX + 2, kMountY - 20}));
    EXPECT_EQ(At(-4), KitColour(kPalette, 84));
    EXPECT_EQ(Draw(1, 1, false), (PixelOffset{kMountX, kMountY - 18}));
    // A missing block falls back to block 0; a look without blocks or beyond the table draws nothing.
    Draw(3, 0, true);
    EXPECT_EQ(At(-4), KitColour(kPalette, 86));
    for (const std::uint16_t look : {std::uint16_t{2}, std::uint16_t{4}, std::uint16_t{0xFFFF}}) {
        EXPECT_EQ(Draw(look, 3, false), (PixelOffset{kMountX, kMountY})) << look;
        EXPECT_EQ(box.w, 0) << look;
        EXPECT_EQ(At(-4), kWorldBackgroundArgb) << look;
    }
}

TEST_F(MountKit, FixedColourLooksIgnoreTheDye) {
    Draw(0, 2, false, 2);
    EXPECT_EQ(At(-4), KitColour(kPalette, 81 + 16));
    w.view.fixed_colour_mounts.looks.insert(0);
    Draw(0, 2, false, 2);
    EXPECT_EQ(At(-4), KitColour(kPalette, 81));
}

TEST_F(MountKit, ForegroundIsDrawnAgainOnlyInItsBandFacingUp) {
    w.view.pony_foreground.look = 1;  // offset -16: the band runs from y - 16 down
    // Standing, look 1 is half translucent: where it is drawn twice it shows stronger than where once.
    Draw(1, 0, false);
    const std::uint32_t once = At(-18);
    EXPECT_EQ(At(-10), once);
    DrawMountForeground(context, 1, 0, kMountX, kMountY, 0, false);
    EXPECT_EQ(At(-18), once);
    EXPECT_NE(At(-10), once);
    EXPECT_EQ(SDL_RenderIsClipEnabled(w.Renderer()), SDL_FALSE);

    // Facing right, or another look: nothing more.
    for (const auto& [look, facing] : {std::pair{1, 1}, std::pair{0, 0}}) {
        Draw(static_cast<std::uint16_t>(look), facing, false);
        const std::uint32_t before = At(-10);
        DrawMountForeground(context, static_cast<std::uint16_t>(look), 0, kMountX, kMountY, facing, false);
        EXPECT_EQ(At(-10), before);
    }

    // A caller clip that misses the band: nothing drawn, and the caller's clip stays.
    Draw(1, 0, false);
    const SDL_Rect clip{0, 0, 10, 10};
    SDL_RenderSetClipRect(w.Renderer(), &clip);
    DrawMountForeground(context, 1, 0, kMountX, kMountY, 0, false);
    EXPECT_EQ(At(-10), once);
    SDL_Rect now{};
    SDL_RenderGetClipRect(w.Renderer(), &now);
    EXPECT_EQ(std::tie(now.x, now.y, now.w, now.h), std::make_tuple(0, 0, 10, 10));
}

TEST(RestoreClipRect, PutsBackASetClipAndNoClip) {
    RenderWorld w{32, 32};
    SDL_Renderer* renderer = w.Renderer();
    const SDL_Rect inner{4, 4, 8, 8};
    {
        const RestoreClipRect restore(renderer);
        SDL_RenderSetClipRect(renderer, &inner);
    }
    EXPECT_EQ(SDL_RenderIsClipEnabled(renderer), SDL_FALSE);

    const SDL_Rect outer{1, 2, 20, 10};
    SDL_RenderSetClipRect(renderer, &outer);
    {
        const RestoreClipRect restore(renderer);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    SDL_Rect now{};
    ASSERT_EQ(SDL_RenderIsClipEnabled(renderer), SDL_TRUE);
    SDL_RenderGetClipRect(renderer, &now);
    EXPECT_EQ(std::tie(now.x, now.y, now.w, now.h), std::make_tuple(1, 2, 20, 10));
}

}  // namespace
