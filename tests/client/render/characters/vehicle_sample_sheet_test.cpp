// A sheet of the sample install's players as the scene draws them, written as a PNG for a person to look at (its
// path is printed): the UFO, bajaj and skate in four facings, standing (left half) and moving (right half); then
// disguised characters standing and walking, a rider on an extension mount with a seat and one on the HD default
// mount. The test checks that every figure was drawn.
#include <gtest/gtest.h>

#include "client/data/characters/mount_config.h"
#include "client/data/world/world_mounts.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/scene_players.h"
#include "tests/client/render/characters/figure_sheet_fixture.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

constexpr FigureSheetGrid kVehicleGrid{40, 70, 76, 84, 8};
constexpr int kVehicleColumns = kVehicleGrid.columns;

TEST_F(FigureSheet, VehiclesAndDisguisesOfTheSampleInstall) {
    ASSERT_NO_FATAL_FAILURE(Open(kVehicleGrid.X(kVehicleColumns) - 30, kVehicleGrid.Y(3) + 60, 1250));
    RenderWorld& w = Sheet();
    ASSERT_TRUE(IsUfoMountLook(w.view, kSampleUfoLook));
    ASSERT_TRUE(IsBajajMountLook(w.view, kSampleBajajLook));
    ASSERT_TRUE(IsSkateMountLook(w.view, kSampleSkateLook));
    ScreenRect box;
    SceneCharacterContext context;
    context.characters.sprites = w.Context(&box);
    std::vector<ScreenRect> boxes;

    const std::uint16_t vehicles[] = {kSampleUfoLook, kSampleBajajLook, kSampleSkateLook};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < kVehicleColumns; ++i) {
            CharacterEntity c = ConstructCharacterEntity();
            c.id = static_cast<std::uint32_t>(100 + r * kVehicleColumns + i);
            c.appearance.armour = i % 4;
            c.appearance.face = i;
            c.appearance.state = 3;
            c.appearance.mount_active = true;
            c.appearance.disguise_look = vehicles[r];
            c.appearance.disguise_colour = static_cast<std::uint8_t>(i % 3);
            c.appearance.weapon_kind = WeaponKind::Sword;
            c.appearance.weapon_number = 2;
            c.appearance.shield = 1;
            box = {};
            DrawOtherCharacter(context, c, kVehicleGrid.X(i), kVehicleGrid.Y(r), i % 4, i % 3, i >= 4, 100);
            boxes.push_back(box);
        }
    }

    // Row 3: disguises standing and walking, a seated extension rider, the classic horse.
    for (int i = 0; i < kVehicleColumns; ++i) {
        CharacterEntity c = ConstructCharacterEntity();
        c.id = static_cast<std::uint32_t>(200 + i);
        c.appearance.armour = i % 4;
        c.appearance.face = i;
        c.appearance.state = 4;
        c.appearance.disguise_look = static_cast<std::uint16_t>(1 + i % 3);
        if (i == 6) {
            c.appearance.state = 3;
            c.appearance.mount_active = true;
            c.appearance.disguise_look = 1;
        } else if (i == 7) {
            c.appearance.state = 3;
        }
        box = {};
        DrawOtherCharacter(context, c, kVehicleGrid.X(i), kVehicleGrid.Y(3), i % 4, i % 3, i >= 3 && i < 6, 40 * i);
        boxes.push_back(box);
    }

    for (std::size_t k = 0; k < boxes.size(); ++k) EXPECT_GT(boxes[k].w * boxes[k].h, 0) << k;
    // The sample's creature frames hang below their point.
    ExpectFiguresAndWrite(
        kVehicleGrid, 4,
        [](int r, int i) {
            return SDL_Rect{kVehicleGrid.X(i) - 36, kVehicleGrid.Y(r) - 70, 72, r == 3 ? 130 : 80};
        },
        "vehicle_sample_sheet");
}

}  // namespace
