// A sheet of the sample install's characters as the map scene draws them, written as a PNG for a person to look at
// (its path is printed): in every facing, standing and walking, armed with each weapon kind and a shield; the
// costume looks with their effects; a bow shot and a swing; the ghost; riders on the sample's mounts, facing
// down and up with the pony's front band. The test checks that every figure was drawn.
#include <gtest/gtest.h>

#include "client/data/characters/mount_config.h"
#include "client/data/world/world_hd_assets.h"
#include "client/data/world/world_mounts.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/mount_sprites.h"
#include "client/render/characters/scene_character.h"
#include "tests/client/render/characters/figure_sheet_fixture.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

constexpr FigureSheetGrid kGrid{32, 62, 56, 70, 12};
constexpr int kColumns = kGrid.columns;

TEST_F(FigureSheet, SceneCharactersOfTheSampleInstall) {
    ASSERT_NO_FATAL_FAILURE(Open(704, kGrid.Y(6), 700));
    RenderWorld& w = Sheet();
    std::string error;
    ASSERT_TRUE(LoadSampleMantlesAndCrowns(w.view, error)) << error;
    CharacterDrawContext context;
    context.sprites = w.Context();
    const auto costume = static_cast<std::int32_t>(GetCharacterPart(w.view, CharacterPart::Body).look_count) -
                         static_cast<std::int32_t>(kSampleCostumeLooks);

    // Rows 0..2: each weapon kind in every facing and step, with a shield, a classic crown or a mantle.
    struct Armed {
        std::int32_t look, face, kind, number, shield, crown, mantle;
    };
    const Armed armed[] = {
        {0, 0, kWeaponSword, 3, 2, -1, -1}, {5, 7, kWeaponSpear, 4, 1, 3, -1}, {16, 12, kWeaponBow, 5, -1, -1, 1000}};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < kColumns; ++i) {
            SceneCharacter c;
            c.armour_look = armed[r].look;
            c.armour_colour = i % 3;
            c.face = armed[r].face;
            c.hair_colour = i % 4;
            c.weapon_kind = r == 2 && i >= 6 ? kWeaponFan : armed[r].kind;
            c.weapon_number = armed[r].number;
            c.shield = armed[r].shield;
            c.crown = armed[r].crown;
            c.facing = i / 3;
            c.walk_frame = i % 3;
            c.moving = c.walk_frame != 0;
            c.x = kGrid.X(i);
            c.y = kGrid.Y(r);
            context.mantle_look = armed[r].mantle < 0 ? -1 : armed[r].mantle + i;
            DrawCharacterSprite(context, c);
        }
    }
    context.mantle_look = -1;

    // Row 3: the costume looks facing each way, then a swing, a bow shot, a type-22 emote, a hidden local player
    // and the ghost.
    for (int i = 0; i < kColumns; ++i) {
        SceneCharacter c;
        c.armour_look = costume + i % static_cast<int>(kSampleCostumeLooks);
        c.face = 3;
        c.facing = i / 2 % 4;
        c.x = kGrid.X(i);
        c.y = kGrid.Y(3);
        if (i == 8 || i == 9) {
            c.armour_look = 2;
            c.weapon_kind = i == 8 ? kWeaponSword : kWeaponBow;
            c.weapon_number = 2;
            c.facing = 2;
            c.action = {static_cast<std::uint8_t>(i == 8 ? 1 : 3), {}, 600, 200, 0};
        } else if (i == 10) {
            c.armour_look = 4;
            c.action = {22, {}, 0, 300, 0};
        } else if (i == 11) {
            c.state = 1;
        }
        DrawCharacterSprite(context, c);
    }

    // Rows 4 and 5: riders on the sample's mounts in four facings, standing and walking, the pony with its band.
    const auto mounts = static_cast<std::uint16_t>(GetRidingDefinitionCount(w.view));
    ASSERT_GT(mounts, 0u);
    for (int r = 4; r < 6; ++r) {
        for (int i = 0; i < kColumns; ++i) {
            const auto look = static_cast<std::uint16_t>(r == 4 ? i % 6 : kSamplePonyLook);
            const std::int32_t facing = r == 4 ? i / 3 : i % 4;
            const bool moving = r == 5 && i >= 4;
            SceneCharacter c;
            c.armour_look = i % 4;
            c.face = i;
            c.state = kStateRiding;
            c.riding = true;
            c.facing = facing;
            c.moving = moving;
            const PixelOffset seat = DrawMountSprite(context, look, static_cast<std::uint8_t>(i % 3), kGrid.X(i),
                                                     kGrid.Y(r), facing, moving);
            c.x = seat.x;
            c.y = seat.y;
            DrawCharacterSprite(context, c);
            DrawMountForeground(context, look, static_cast<std::uint8_t>(i % 3), kGrid.X(i), kGrid.Y(r), facing,
                                moving);
        }
    }

    ExpectFiguresAndWrite(
        kGrid, 6,
        [](int r, int i) {
            return SDL_Rect{kGrid.X(i) - 26, kGrid.Y(r) - 60, 52, 64};
        },
        "scene_sample_sheet");
}

}  // namespace
