// A sheet of the sample install's tiles, items, creatures and mounts as the renderer draws them, written as a PNG
// for a person to look at (its path is printed); the test checks only that every band shows something.
#include <gtest/gtest.h>

#include "client/render/textures/hd_frame_textures.h"
#include "client/render/textures/sprite_draw.h"
#include "client/render/textures/sprite_textures.h"
#include "client/render/textures/tile_textures.h"
#include "tests/support/render_kit.h"

namespace {

// Pixels of the band (rows top..top+height) that differ from the background.
std::uint64_t Drawn(const ArgbImage& sheet, std::uint32_t top, std::uint32_t height) {
    const std::uint32_t background =
        0xFF000000u | kWorldBackground.r << 16 | kWorldBackground.g << 8 | kWorldBackground.b;
    std::uint64_t count = 0;
    for (std::uint32_t y = top; y < top + height; ++y) {
        for (std::uint32_t x = 0; x < sheet.width; ++x)
            count += sheet.pixels[std::size_t{y} * sheet.width + x] != background;
    }
    return count;
}

TEST(SampleSheet, TilesItemsCreaturesAndMountsOfTheSampleInstall) {
    RenderWorld w(704, 480);
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    w.Clear(kWorldBackground);
    SDL_Renderer* renderer = w.Renderer();

    // Floor and object tiles, base and extension, at the clock of a moment with cycled water.
    w.world.clock_ms = 1500;
    for (int i = 0; i < 28; ++i) {
        const std::uint64_t ids[4] = {std::uint64_t(i) * 7, kExtensionTileBit | std::uint64_t(i), std::uint64_t(i) * 11,
                                      kExtensionTileBit | std::uint64_t(i) * 3};
        for (int row = 0; row < 4; ++row) {
            SDL_Texture* tile = GetMapTileTexture(w.world, renderer, row >= 2, ids[row]);
            ASSERT_NE(tile, nullptr) << row << " " << i;
            const SDL_Rect cell{8 + i * 24, 4 + row * 26, 24, 24};
            SDL_RenderCopy(renderer, tile, nullptr, &cell);
        }
    }
    // Items and creatures as an NPC dialog shows them.
    for (int i = 0; i < 20; ++i) DrawDialogSprite(w.world, renderer, 2, std::uint16_t(1 + i * 37), 0, 24 + i * 34, 134);
    for (int i = 0; i < 14; ++i) {
        DrawDialogSprite(w.world, renderer, 1, std::uint16_t(1 + i * 13), std::uint8_t(i % 3), 30 + i * 48, 196);
    }
    // Mounts standing on their point, each classic (upper row) and through the HD package (lower row), at the
    // scene's scale.
    ASSERT_NE(GetHdMountModel(w.view.hd_bank), nullptr);
    SpriteDrawContext context = w.Context();
    const std::uint64_t poses = 20;
    for (int look = 0; look < 14; ++look) {
        const std::uint64_t frame = std::uint64_t(look) * poses + 5;  // facing right, standing
        const std::uint64_t palette = std::uint64_t(look) % GetBankPaletteCount(w.view.mount_bank);
        for (int hd = 0; hd < 2; ++hd) {
            w.view.hd_profile_active = hd == 1;
            const SDL_Rect drawn = DrawSpriteFrame(context, w.view.mount_bank, w.view.textures.creatures, frame,
                                                   palette, 0, 28 + look * 48, 282 + hd * 50, 255, 0.5f);
            EXPECT_GT(drawn.w, 0) << look << " " << hd;
        }
    }

    const ArgbImage sheet = w.Capture();
    for (const auto& [top, height] : {std::pair{4u, 100u}, {118u, 32u}, {166u, 60u}, {250u, 40u}, {300u, 40u}}) {
        EXPECT_GT(Drawn(sheet, top, height), 1000u) << top;
    }
    WriteSheetPicture(sheet, "sample_sheet");
}

}  // namespace
