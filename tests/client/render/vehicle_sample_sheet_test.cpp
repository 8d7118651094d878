// A sheet of the sample install's players as the scene draws them, written as a PNG for a person to look at (its
// path is printed): the UFO, bajaj and skate in four facings, standing (left half) and moving (right half); then
// disguised characters standing and walking, a rider on an extension mount with a seat and one on the HD default
// mount. The test checks that every figure was drawn.
#include <gtest/gtest.h>

#include "client/data/world_view.h"
#include "client/render/preview_settings.h"
#include "client/render/scene_players.h"
#include "tests/support/render_kit.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

constexpr SDL_Color kBackground{32, 32, 40, 255};
constexpr int kColumn = 76;
constexpr int kRow = 84;
constexpr int kColumns = 8;

int ColumnX(int column) {
    return 40 + kColumn * column;
}
int RowY(int row) {
    return 70 + kRow * row;
}

TEST(VehicleSampleSheet, VehiclesAndDisguisesOfTheSampleInstall) {
    RenderWorld w(ColumnX(kColumns) - 30, RowY(3) + 60);
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    ASSERT_TRUE(IsUfoMountLook(w.view, kSampleUfoLook));
    ASSERT_TRUE(IsBajajMountLook(w.view, kSampleBajajLook));
    ASSERT_TRUE(IsSkateMountLook(w.view, kSampleSkateLook));
    SetHdProfileActive(w.view, false);
    w.Clear(kBackground);
    w.world.clock_ms = 1250;
    ScreenRect box;
    SceneCharacterContext context;
    context.characters.sprites = w.Context(&box);
    std::vector<ScreenRect> boxes;

    const std::uint16_t vehicles[] = {kSampleUfoLook, kSampleBajajLook, kSampleSkateLook};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < kColumns; ++i) {
            CharacterEntity c = ConstructCharacterEntity();
            c.id = static_cast<std::uint32_t>(100 + r * kColumns + i);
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
            DrawOtherCharacter(context, c, ColumnX(i), RowY(r), i % 4, i % 3, i >= 4, 100);
            boxes.push_back(box);
        }
    }

    // Row 3: disguises standing and walking, a seated extension rider, the classic horse.
    for (int i = 0; i < kColumns; ++i) {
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
        DrawOtherCharacter(context, c, ColumnX(i), RowY(3), i % 4, i % 3, i >= 3 && i < 6, 40 * i);
        boxes.push_back(box);
    }

    const ArgbImage sheet = w.Capture();
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const int r = static_cast<int>(k) / kColumns;
        const int i = static_cast<int>(k) % kColumns;
        EXPECT_GT(boxes[k].w * boxes[k].h, 0) << r << " " << i;
        // The sample's creature frames hang below their point.
        const int height = r == 3 ? 130 : 80;
        EXPECT_GT(CountPixelsOtherThan(sheet, kBackground, ColumnX(i) - 36, RowY(r) - 70, 72, height), 100u)
            << r << " " << i;
    }
    WriteSheetPicture(sheet, "vehicle_sample_sheet");
}

}  // namespace
