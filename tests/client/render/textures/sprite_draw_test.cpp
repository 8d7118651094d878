// DrawSpriteFrame: placement by scale, alpha, the hit box, and when a mount frame comes from the HD package.
#include "client/render/textures/sprite_draw.h"

#include <gtest/gtest.h>

#include "tests/support/render_kit.h"
#include "tests/support/temp_folder.h"

namespace {

// 12 mount frames of 16 x 12 with their origin at the bottom centre; classic frame i is flat index 80 + i, the
// HD set (8 frames only) index 120 + i, so the colour tells the path.
KitSprites MountFrames(std::uint32_t count, std::uint8_t first_index) {
    KitSprites sprites;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Left -8 and top -12 put the frame above its anchor: drawn at (32, 30) it starts at (24,
        // 18). The empty last field leaves the frame in one flat index.
        sprites.frames.push_back({-8, -12, 16, 12, static_cast<std::uint8_t>(first_index + i), {}});
    }
    sprites.palettes = 4;
    return sprites;
}

std::vector<DatArchiveFile> HdMountFiles(const KitSprites& sprites) {
    std::vector<DatArchiveFile> files{{"MOUNT.EPF", {}}, {"MOUNT.PAL", {}}};
    std::string error;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void; the same
    // holds for the constructor below.
    EXPECT_TRUE(WriteKitSprites(sprites, files[0].bytes, files[1].bytes, error)) << error;
    return files;
}

// Gives the mount and creature banks identical classic frames, so a difference in colour between
// them can come only from the path taken. Frames 0 to 7 also exist in the HD set, while 8 to 11
// are classic only.
struct MountWorld : RenderWorld {
    TempFolder folder;

    explicit MountWorld(bool hd_mounts = true, int width = 64, int height = 48) : RenderWorld(width, height) {
        std::string error;
        EXPECT_TRUE(MakeKitBank(MountFrames(12, 80), view.mount_bank, error)) << error;
        EXPECT_TRUE(MakeKitBank(MountFrames(12, 80), view.creature_bank, error)) << error;
        std::vector<DatArchiveFile> files;
        // Without mounts the package is still written and loaded, just with no files in it, which
        // lets a test reach the missing set at draw time.
        if (hd_mounts) files = HdMountFiles(MountFrames(8, 120));
        EXPECT_TRUE(LoadKitHdPackage(folder / "HDCharacters.dat", files, view.hd_bank, error)) << error;
    }

    // Draws at the fixed anchor (32, 30). At scale 1 the frame covers x 24 to 39 and y 18 to 29,
    // which is why the tests probe pixel (32, 24).
    SDL_Rect Draw(const SpriteBank& bank, SpriteTextureCache& cache, std::uint64_t frame, std::uint64_t palette = 1,
                  std::uint8_t dye = 0, float scale = 1.0f, ScreenRect* box = nullptr, std::uint8_t alpha = 255) {
        SpriteDrawContext context = Context(box);
        return DrawSpriteFrame(context, bank, cache, frame, palette, dye, 32, 30, alpha, scale);
    }
    // Clears first, so the probed pixel shows this draw alone. Mounts share the creatures' texture
    // cache.
    SDL_Rect DrawMount(std::uint64_t frame, std::uint64_t palette = 1) {
        Clear({0, 0, 0, 255});
        return Draw(view.mount_bank, view.textures.creatures, frame, palette);
    }
};

// SDL_Rect is a plain C struct without an equality operator.
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(SpriteDraw, FramesArePlacedByScaleAndGrowTheHitBox) {
    MountWorld w;
    SpriteTextureCache& cache = w.view.textures.creatures;
    struct Case {
        float scale;
        SDL_Rect drawn;
    };
    // Offsets and sizes round half away from zero, and a side never drops below 1.
    for (const Case& c :
         {Case{1.0f, {24, 18, 16, 12}}, Case{0.5f, {28, 24, 8, 6}}, Case{0.0625f, {31, 29, 1, 1}},
          Case{1.5f, {20, 12, 24, 18}}, Case{std::numeric_limits<float>::quiet_NaN(), {32, 30, 1, 1}}}) {
        // At scale 1.5 the offsets -8 and -12 become -12 and -18, giving (20, 12). At 0.0625 they
        // are -0.5 and -0.75, both rounded to -1, and the height 0.75 becomes 1. NaN acts as zero
        // offsets with the smallest size.
        EXPECT_TRUE(SameRect(w.Draw(w.view.creature_bank, cache, 2, 1, 0, c.scale), c.drawn)) << c.scale;
    }

    w.Clear({0, 0, 0, 255});
    ScreenRect box;
    const SDL_Rect drawn = w.Draw(w.view.creature_bank, cache, 2, 1, 3, 1.0f, &box);
    EXPECT_EQ(w.PixelAt(24, 18), KitColour(1, 82 + 24));  // dye 3: shift 24
    // One pixel left of the frame's edge must stay background.
    EXPECT_EQ(w.PixelAt(23, 18), 0xFF000000u);
    // A fresh box takes on the first rectangle itself rather than a union reaching back to (0, 0).
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::tie(drawn.x, drawn.y, drawn.w, drawn.h));
    SpriteDrawContext context = w.Context(&box);
    // This frame covers (42, 32) to (58, 44). Joined with the first, (24, 18) to (40, 30), the box
    // becomes 34 wide and 26 high.
    DrawSpriteFrame(context, w.view.creature_bank, cache, 0, 0, 0, 50, 44, 255, 1.0f);
    EXPECT_EQ(std::make_tuple(box.x, box.y, box.w, box.h), std::make_tuple(24, 18, 34, 26));

    // Nothing drawn: an empty rectangle and the box as it was.
    EXPECT_TRUE(SameRect(DrawSpriteFrame(context, w.view.creature_bank, cache, 12, 0, 0, 0, 0, 255, 1.0f), {}));
    // Frame 12 is the first past the bank's twelve, so the width is still that of the earlier
    // union.
    EXPECT_EQ(box.w, 34);
    // A null renderer must also end in an empty rectangle.
    SpriteDrawContext no_renderer{&w.world, nullptr, &box};
    EXPECT_TRUE(SameRect(DrawSpriteFrame(no_renderer, w.view.creature_bank, cache, 2, 0, 0, 0, 0, 255, 1.0f), {}));
}

TEST(SpriteDraw, AlphaModulatesTheCopyAndIsPutBack) {
    MountWorld w;
    w.Clear({0, 0, 0, 255});
    w.Draw(w.view.creature_bank, w.view.textures.creatures, 2, 1, 0, 1.0f, nullptr, 0);
    EXPECT_EQ(w.PixelAt(32, 24), 0xFF000000u);
    // The alpha 0 draw left the background black, so this one blends onto black and each channel
    // should be the full colour times 128 / 255, give or take one for rounding.
    w.Draw(w.view.creature_bank, w.view.textures.creatures, 2, 1, 0, 1.0f, nullptr, 128);
    const std::uint32_t half = w.PixelAt(32, 24);
    const std::uint32_t full = KitColour(1, 82);
    EXPECT_NEAR(double((half >> 16) & 0xFF), ((full >> 16) & 0xFF) * 128 / 255.0, 1.0);
    Uint8 alpha = 0;
    // Both draws use the same frame, palette and dye, so they share the cache's one texture. Alpha
    // modulation is stored in the texture itself; left at 128, it would fade later draws of that
    // frame.
    SDL_GetTextureAlphaMod(w.view.textures.creatures.textures.begin()->second, &alpha);
    EXPECT_EQ(alpha, 255);
}

TEST(SpriteDraw, MountFramesComeFromTheHdPackageOnlyWhereAllowed) {
    // Frame 2 is index 120 + 2 in the HD set and 80 + 2 in the classic bank.
    const std::uint32_t hd = KitColour(1, 122);
    const std::uint32_t classic = KitColour(1, 82);
    // Each change is applied to a new world before its mount is drawn with palette 1, so fixing
    // palette 1 matters and fixing palette 3 does not.
    struct Case {
        const char* what;
        std::function<void(WorldView&)> change;
        std::uint64_t frame;
        std::uint32_t colour;
    };
    const std::vector<Case> cases = {
        {"the HD set", [](WorldView&) {}, 2, hd},
        {"the HD profile off", [](WorldView& v) { v.hd_profile_active = false; }, 2, classic},
        {"a fixed mount colour", [](WorldView& v) { v.fixed_colour_mounts.palettes.insert(1); }, 2, classic},
        {"another fixed colour", [](WorldView& v) { v.fixed_colour_mounts.palettes.insert(3); }, 2, hd},
        {"a UFO frame",
         [](WorldView& v) {
             v.ufo.effect_configured = true;
             // Starting the other parts at 100 keeps them away from frame 2, so only the effect's
             // range can claim it.
             v.ufo.body_first_frame = 100, v.ufo.front_first_frame = 100, v.ufo.dome_first_frame = 100;
             v.ufo.effect_first_frame = 0;  // frames 0..11
         },
         2, classic},
        {"UFO frames before the UFO's effect is configured",
         [](WorldView& v) {
             v.ufo.configured = true;
             // The dome starts just before frame 2, yet the HD frame is still expected because the
             // effect is not marked as configured.
             v.ufo.dome_first_frame = 1;
         },
         2, hd},
        {"a frame past the HD set", [](WorldView&) {}, 9, KitColour(1, 89)},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps changed settings and cached textures from reaching the
        // next one.
        MountWorld w;
        c.change(w.view);
        w.DrawMount(c.frame);
        EXPECT_EQ(w.PixelAt(32, 24), c.colour) << c.what;
    }

    // Another bank with the same frames, and a package without the set, draw classic frames.
    MountWorld w;
    w.Clear({0, 0, 0, 255});
    // The HD set is loaded and enabled here, so the bank passed in is the only difference from the
    // first case.
    w.Draw(w.view.creature_bank, w.view.textures.creatures, 2);
    EXPECT_EQ(w.PixelAt(32, 24), classic);
    MountWorld plain(false);
    plain.DrawMount(2);
    EXPECT_EQ(plain.PixelAt(32, 24), classic);
    // The missing set is recorded under its model key after the draw has looked for it.
    EXPECT_TRUE(plain.view.hd_bank.failed_models.contains(MakeHdModelKey(kHdMountLetter, 0)));
}

TEST(SpriteDraw, HdMountFramesKeepTheirPlacementAndHitBox) {
    MountWorld w;
    ScreenRect box;
    // The HD frames were built with the classic offsets and sizes, so the result must equal the
    // classic one at scale 0.5.
    const SDL_Rect hd = w.Draw(w.view.mount_bank, w.view.textures.creatures, 2, 1, 0, 0.5f, &box);
    EXPECT_TRUE(SameRect(hd, {28, 24, 8, 6}));
    EXPECT_EQ(std::make_tuple(box.x, box.y, box.w, box.h), std::make_tuple(28, 24, 8, 6));
    EXPECT_TRUE(w.view.textures.creatures.textures.empty());  // nothing went through the classic cache
}

// A patterned mount frame at scale 0.5, left through the HD package, right as the classic frame.
TEST(SpriteDraw, GoldenMountThroughBothPaths) {
    const auto patterned = [](std::uint8_t first) {
        KitSprites sprites;
        KitFrame frame{-16, -24, 32, 24, 0, {}};
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 32; ++x) {
                // An ellipse around (16, 12), cut off by the frame's sides: the middle row is
                // filled from edge to edge, while the corners keep index 0.
                const bool body = (x - 16) * (x - 16) / 4 + (y - 12) * (y - 12) < 100;
                // Blocks of 4 x 4 step through four indices along diagonals, so a shifted or
                // mirrored frame shows up. At (16, 12) the step is (4 + 3) % 4 = 3, giving 83 or
                // 123.
                frame.indices.push_back(static_cast<std::uint8_t>(body ? first + (x / 4 + y / 4) % 4 : 0));
            }
        }
        sprites.frames.push_back(frame);
        sprites.palettes = 2;
        return sprites;
    };
    RenderWorld w(48, 24);
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(MakeKitBank(patterned(80), w.view.mount_bank, error)) << error;
    ASSERT_TRUE(LoadKitHdPackage(folder / "HDCharacters.dat", HdMountFiles(patterned(120)), w.view.hd_bank, error))
        << error;
    SpriteDrawContext context = w.Context();
    // At half scale the frame is 16 x 12 and covers x 4 to 19; the second, anchored at 36, covers
    // x 28 to 43, so the two never touch.
    DrawSpriteFrame(context, w.view.mount_bank, w.view.textures.creatures, 0, 1, 0, 12, 18, 255, 0.5f);
    // The profile is looked up at each draw, so the context made earlier can be reused after the
    // switch.
    w.view.hd_profile_active = false;
    DrawSpriteFrame(context, w.view.mount_bank, w.view.textures.creatures, 0, 1, 0, 36, 18, 255, 0.5f);
    ExpectGoldenPicture(w.Capture(), "mount_hd_and_classic");
}

}  // namespace
