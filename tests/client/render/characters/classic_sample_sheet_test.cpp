// A sheet of the sample install's classic characters as the interface draws them, and of its mounted riders, written
// as a PNG for a person to look at (its path is printed). Four rows of bodies in every facing and step, each with
// another weapon (the last a costume whose head goes first, with a classic crown), a row with the HD crowns and
// mantles, and the composed rider pictures of poses 80..91 of two looks. The test checks that every figure was
// drawn, and that every body look of the sample composes a rider picture in every riding pose.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/data/world/world_hd_assets.h"
#include "client/render/characters/classic_character.h"
#include "client/render/characters/mounted_rider.h"
#include "client/render/world/preview_settings.h"
#include "tests/support/render_kit.h"

namespace {

constexpr int kColumn = 56;
constexpr int kRow = 62;

int ColumnX(int column) {
    return 32 + kColumn * column;
}

TEST(ClassicSampleSheet, ClassicCharactersAndMountedRidersOfTheSampleInstall) {
    RenderWorld w(704, 450);
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    ASSERT_TRUE(LoadSampleMantlesAndCrowns(w.view, error)) << error;
    SetHdProfileActive(w.view, false);
    w.Clear(kWorldBackground);
    w.world.clock_ms = 700;

    struct Row {
        std::int32_t look, face;
        std::uint16_t weapon;
        std::int32_t shield, crown, mantle;
    };
    const std::int32_t costume =
        static_cast<std::int32_t>(GetCharacterPart(w.view, CharacterPart::Body).look_count) - 4;
    const Row rows[] = {
        {0, 0, 3, 2, -1, -1},
        {5, 7, 10004, 1, -1, -1},
        {16, 12, 20005, 3, -1, -1},
        {costume, 20, 30002, -1, 3, -1},
        {9, 30, kNoWeapon, -1, 1000, 1000},
    };
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        for (int i = 0; i < 12; ++i) {
            ClassicCharacter c;
            c.armour_look = rows[r].look;
            c.armour_colour = i % 3;
            c.face = rows[r].face;
            c.hair_colour = i % 4;
            c.weapon = rows[r].weapon;
            c.shield = rows[r].shield;
            c.crown = rows[r].crown < 1000 ? rows[r].crown : rows[r].crown + i;
            c.mantle = rows[r].mantle < 1000 ? rows[r].mantle : rows[r].mantle + i;
            c.direction = i / 3;
            c.walk_step = i % 3;
            c.x = ColumnX(i);
            c.y = 58 + kRow * r;
            DrawClassicCharacter(w.world, w.Renderer(), c);
        }
    }

    // The composed riders of looks 0 and 2, each pose where its character would stand.
    const std::int32_t rider_looks[] = {0, 2};
    for (int r = 0; r < 2; ++r) {
        for (int pose = kFirstRiderPose; pose <= kLastRiderPose; ++pose) {
            std::uint64_t key = 0;
            SDL_Texture* texture =
                GetMountedRiderTexture(w.world, w.Renderer(), rider_looks[r], static_cast<std::uint32_t>(pose), 8, key);
            ASSERT_NE(texture, nullptr) << rider_looks[r] << " " << pose;
            const FramePlacement& p = w.view.textures.mounted_rider.placements.at(key);
            const SDL_Rect to{ColumnX(pose - kFirstRiderPose) + p.left, 58 + kRow * (5 + r) + p.top, p.width, p.height};
            SDL_RenderCopy(w.Renderer(), texture, nullptr, &to);
        }
    }

    const ArgbImage sheet = w.Capture();
    for (int r = 0; r < 7; ++r) {
        for (int i = 0; i < 12; ++i) {
            EXPECT_GT(CountPixelsOtherThan(sheet, kWorldBackground, ColumnX(i) - 24, 58 + kRow * r - 56, 48, 60), 150u)
                << r << " " << i;
        }
    }
    WriteSheetPicture(sheet, "classic_sample_sheet");

    // Every body look composes a rider picture in every riding pose (a ready-made one for the flagged looks).
    const auto looks =
        static_cast<std::int32_t>(GetCharacterPart(w.view, CharacterPart::Body).table.first_frames.size());
    for (std::int32_t look = 0; look < looks; ++look) {
        for (std::int32_t pose = kFirstRiderPose; pose <= kLastRiderPose; ++pose) {
            ArgbImage picture;
            ASSERT_TRUE(ComposeMountedRiderFrame(w.view, look, pose, 32, 0, picture, error))
                << look << " " << pose << " " << error;
            ASSERT_EQ(picture.pixels.size(), std::size_t{picture.width} * picture.height);
            EXPECT_NE(std::count(picture.pixels.begin(), picture.pixels.end(), 0u),
                      static_cast<std::ptrdiff_t>(picture.pixels.size()));
        }
    }
}

}  // namespace
