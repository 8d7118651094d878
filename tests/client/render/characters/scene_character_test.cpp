// Scene characters over flat-coloured banks: every layer has a column of its own beside the anchor (body,
// head, shield, weapon, then the costume effect), and its frame is told by its colour (index 100 + pose in the
// bank's own palette), so each test reads back which frame of which bank each layer showed.
#include "client/render/characters/scene_character.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "client/render/characters/character_pose.h"
#include "client/render/characters/mount_sprites.h"
#include "tests/support/render_kit.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_sample.h"

namespace {

constexpr std::int32_t kAnchorX = 32;
constexpr std::int32_t kAnchorY = 56;
constexpr int kStripWidth = 280;
enum Lane { kBody, kHead, kShield, kWeapon, kEffect };
enum ScenePalette : std::uint32_t {
    kBodyPalette,
    kHeadPalette,
    kShieldPalette,
    kSwordPalette,
    kBowPalette,
    kMotionPalette,
    kBowBodyPalette,
    kCostumePalette,
    kEffectPalette,
    kPalettes
};
constexpr std::uint8_t kEmoteIndex = 220;  // + the emote
constexpr std::uint8_t kCostumeIndex = 60;
constexpr std::uint8_t kMotionIndex = 40;

// `count` frames in `column` (4 pixels wide, 8 high, above the anchor), frame i flat index `first` + i.
KitSprites LaneFrames(Lane column, std::uint32_t count, std::uint8_t first = 100) {
    KitSprites sprites;
    sprites.palettes = kPalettes;
    for (std::uint32_t i = 0; i < count; ++i) {
        sprites.frames.push_back(
            {static_cast<std::int16_t>(-10 + 4 * column), -8, 4, 8, static_cast<std::uint8_t>(first + i), {}});
    }
    return sprites;
}

struct SceneKit : ::testing::Test {
    RenderWorld w{kStripWidth, 64};
    ScreenRect box;
    CharacterDrawContext context;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(MakeBanks(error)) << error;
        context.sprites = w.Context(&box);
    }

    // Bodies of looks 0 and 1, face 0 with its 20 emotes, shield 0, sword 0 with its motion, bow 0; the bow body
    // of look 0; look 1 wears a costume (ARMA) with an effect (HFX) in the unarmed idle row facing down.
    bool MakeBanks(std::string& error) {
        WorldView& view = w.view;
        CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
        CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
        CharacterPartSlot& shields = GetCharacterPart(view, CharacterPart::Shield);
        CharacterPartSlot& swords = GetCharacterPart(view, CharacterPart::Sword);
        CharacterPartSlot& bows = GetCharacterPart(view, CharacterPart::Bow);
        KitSprites bodies = LaneFrames(kBody, 104);
        const KitSprites more = LaneFrames(kBody, 104);
        bodies.frames.insert(bodies.frames.end(), more.frames.begin(), more.frames.end());
        if (!MakeKitBank(bodies, body.bank, error) || !MakeKitBank(LaneFrames(kHead, 104), heads.bank, error) ||
            !MakeKitBank(LaneFrames(kHead, 20, kEmoteIndex), view.emote_bank, error) ||
            !MakeKitBank(LaneFrames(kShield, 20), shields.bank, error) ||
            !MakeKitBank(LaneFrames(kWeapon, 20), swords.bank, error) ||
            !MakeKitBank(LaneFrames(kWeapon, 20), bows.bank, error) ||
            !MakeKitBank(LaneFrames(kWeapon, 4, kMotionIndex), view.weapon_motion_bank, error) ||
            !MakeKitBank(LaneFrames(kBody, 8), view.bow_body_bank, error) ||
            !MakeKitBank(LaneFrames(kBody, 2, kCostumeIndex), view.armor_bank, error) ||
            !MakeKitBank(LaneFrames(kEffect, 2), view.costume_effect_bank, error)) {
            return false;
        }
        body.table = {{0, 104}, {kBodyPalette, kBodyPalette}};
        heads.table = {{0}, {kHeadPalette}};
        shields.table = {{0}, {kShieldPalette}};
        swords.table = {{0}, {kSwordPalette}};
        bows.table = {{0}, {kBowPalette}};
        view.bow_body_table = {{0}, {kBowBodyPalette}};
        view.bow_grip_offsets[2] = {0, -3};  // head pose 14
        view.armor_table.look_flags = {0, 0};
        // ARMA frame 0 attaches to head pose 30 with emote 5, frame 1 to head pose 31 without one.
        view.armor_table.head_attachments = {{30, 5}, {31, -1}};

        DnaDefinition motion;  // sword 0: frames 0 and 1 in every facing
        motion.palette = kMotionPalette;
        motion.blocks.assign(4, {{0, 100, 0}, {1, 100, 0}});
        DnaDefinition costume;
        costume.palette = kCostumePalette;
        costume.blocks.resize(58);
        costume.blocks[57] = {{0, 100, 0}, {1, 100, 0}};
        DnaDefinition effect = costume;
        effect.palette = kEffectPalette;
        return MakeKitDnaTable({motion}, view.weapon_motion_table, error) &&
               MakeKitDnaTable({DnaDefinition{}, costume}, view.armor_table.animations, error) &&
               MakeKitDnaTable({DnaDefinition{}, effect}, view.costume_effect_table, error);
    }

    // Eight frames of 2 x 2 pixels, frame i in grey 20 + 20 i.
    void MakeGhost() {
        GhostPicture& ghost = w.view.ghost;
        ghost.width = 16;
        ghost.height = 2;
        for (std::uint32_t y = 0; y < 2; ++y) {
            for (std::uint32_t x = 0; x < 16; ++x) {
                const auto v = static_cast<std::uint8_t>(20 + 20 * (x / 2));
                ghost.pixels.insert(ghost.pixels.end(), {v, v, v, 255});
            }
        }
    }

    static SceneCharacter Character(std::int32_t facing = 2) {
        SceneCharacter c;
        c.x = kAnchorX;
        c.y = kAnchorY;
        c.facing = facing;
        return c;
    }

    void Draw(const SceneCharacter& c) {
        w.Clear();
        box = {};
        DrawCharacterSprite(context, c);
        picture = w.Capture();
    }

    std::uint32_t At(Lane column, int dy = -4) const {
        const int x = kAnchorX - 10 + 4 * column + 1;
        return picture.pixels[static_cast<std::size_t>((kAnchorY + dy) * picture.width + x)];
    }

    ArgbImage picture;
};

TEST_F(SceneKit, HiddenCharactersAndTheirBoxes) {
    SceneCharacter c = Character();
    c.state = 2;
    Draw(c);
    EXPECT_EQ(At(kBody), kWorldBackgroundArgb);
    EXPECT_EQ(box.w, 0);

    c.is_local = true;
    Draw(c);
    const std::uint32_t full = KitColour(kBodyPalette, 106);
    for (const int shift : {0, 8, 16}) {
        const int expected = (((full >> shift) & 0xFF) + ((kWorldBackgroundArgb >> shift) & 0xFF)) / 2;
        EXPECT_NEAR(static_cast<int>((At(kBody) >> shift) & 0xFF), expected, 2);
    }
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kAnchorX - 10, kAnchorY - 8, 8, 8));
}

TEST_F(SceneKit, SpiritIsTheGhostFrameOfTheClock) {
    MakeGhost();
    SceneCharacter c = Character();
    c.state = 1;
    for (const auto& [clock, grey] : {std::pair{880u, 20u}, std::pair{990u, 40u}}) {
        w.world.clock_ms = clock;
        Draw(c);
        EXPECT_EQ(picture.pixels[static_cast<std::size_t>((kAnchorY - 23) * kStripWidth + kAnchorX)] & 0xFF, grey)
            << clock;
        EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kAnchorX - 17, kAnchorY - 46, 34, 46));
    }
}

TEST_F(SceneKit, ActionsRunForTheirPeriodAndNotWhileMoving) {
    SceneCharacter c = Character();
    c.weapon_kind = kWeaponSword;
    c.weapon_number = 0;
    c.action = {1, {}, 1000, 500, 0};
    // A swing (type 1) of 500 ms steps runs 1000 ms; the weapon motion shows only without an action.
    w.world.clock_ms = 1999;
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 100 + 24 + 4 + 1));
    EXPECT_EQ(At(kWeapon), KitColour(kSwordPalette, 100 + 12 + 4 + 1));
    w.world.clock_ms = 2000;
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 100 + 12 + 6));
    EXPECT_EQ(At(kWeapon), KitColour(kMotionPalette, kMotionIndex + 0));

    // While moving the action is none and the weapon shows its frame, never the motion.
    c.moving = true;
    c.walk_frame = 1;
    w.world.clock_ms = 1200;
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 100 + 12 + 7));
    EXPECT_EQ(At(kWeapon), KitColour(kSwordPalette, 100 + 7));

    // Type 22 of 300 ms runs 1200 ms, its emotes stepping 11..14, then the plain head.
    c = Character();
    c.action = {22, {}, 0, 300, 0};
    for (const auto& [clock, emote] :
         {std::pair{0, 11}, std::pair{299, 11}, std::pair{300, 12}, std::pair{600, 13}, std::pair{1199, 14}}) {
        w.world.clock_ms = static_cast<std::uint64_t>(clock);
        Draw(c);
        EXPECT_EQ(At(kHead), KitColour(kHeadPalette, static_cast<std::uint8_t>(kEmoteIndex + emote))) << clock;
    }
    w.world.clock_ms = 1200;
    Draw(c);
    EXPECT_EQ(At(kHead), KitColour(kHeadPalette, 106));
}

TEST_F(SceneKit, NativeBowPosesAndTheBowShot) {
    SceneCharacter c = Character(1);
    c.weapon_kind = kWeaponBow;
    c.weapon_number = 0;
    c.shield = 0;
    Draw(c);  // standing facing right: bow pose 55 is the sword pose 15
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 115));
    EXPECT_EQ(At(kShield), KitColour(kShieldPalette, 103));

    // A shot facing right is pose 66: BOWBODY frame 2, the Head of pose 47, the bow at head pose 14 moved by its
    // grip, and no shield.
    c.action = {3, {}, 0, 400, 0};
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBowBodyPalette, 102));
    EXPECT_EQ(At(kHead), KitColour(kHeadPalette, 147));
    EXPECT_EQ(At(kShield), kWorldBackgroundArgb);
    EXPECT_EQ(At(kWeapon, -10), KitColour(kBowPalette, 114));
    EXPECT_EQ(At(kWeapon, -2), kWorldBackgroundArgb);

    // An override hides the equipment, except the bow of a shot.
    c.pose_override = 40;
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 140));
    EXPECT_EQ(At(kWeapon), KitColour(kBowPalette, 114));
    EXPECT_EQ(At(kShield), KitColour(kShieldPalette, 114));
    c.action = {};
    Draw(c);
    EXPECT_EQ(At(kWeapon), kWorldBackgroundArgb);
    EXPECT_EQ(At(kShield), kWorldBackgroundArgb);
}

TEST_F(SceneKit, CostumeFollowsItsBlockAndItsEffectStaysOutOfTheBox) {
    SceneCharacter c = Character();
    c.armour_look = 1;
    w.world.clock_ms = 50;
    Draw(c);  // costume frame 0: head pose 30 with emote 5
    EXPECT_EQ(At(kBody), KitColour(kCostumePalette, kCostumeIndex));
    EXPECT_EQ(At(kHead), KitColour(kHeadPalette, kEmoteIndex + 5));
    EXPECT_EQ(At(kEffect), KitColour(kEffectPalette, 100));
    EXPECT_EQ(std::tie(box.x, box.w), std::make_tuple(kAnchorX - 10, 8));
    w.world.clock_ms = 150;
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kCostumePalette, kCostumeIndex + 1));
    EXPECT_EQ(At(kHead), KitColour(kHeadPalette, 131));
    EXPECT_EQ(At(kEffect), KitColour(kEffectPalette, 101));

    // Walking, or with a pose of its own, the look wears its plain body.
    c.pose_override = 7;
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 107));
    EXPECT_EQ(At(kEffect), kWorldBackgroundArgb);
}

struct PackageKit : SceneKit {
    TempFolder folder;

    std::filesystem::path Package(const char* name) {
        std::vector<DatArchiveFile> files;
        std::string error;
        EXPECT_TRUE(MakeSampleHdRgbaPackage(0, files, error)) << error;
        EXPECT_TRUE(SaveDatArchive(folder / name, files, error)) << error;
        return folder / name;
    }
};

TEST_F(PackageKit, RegisteredPackageDrawsPlainLooksAtHalfSize) {
    w.view.hd_look_registry[0].package_path = Package("plain.dat");
    SceneCharacter c = Character();
    Draw(c);
    // Body pose 6 (28 x 48 at (-14, -60)) and HEAD 6 (20 x 22 at (-10, -80)), both halved.
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kAnchorX - 7, kAnchorY - 40, 14, 34));
    EXPECT_EQ(At(kBody), kWorldBackgroundArgb);  // no classic layer
    EXPECT_NE(At(kHead, -10), kWorldBackgroundArgb);

    c.pose_override = 104;  // no such frame: nothing at all
    Draw(c);
    EXPECT_EQ(box.w, 0);
    EXPECT_EQ(At(kBody), kWorldBackgroundArgb);

    c = Character();
    c.armour_colour = 1;  // not plain: classic
    Draw(c);
    EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 106 + 8));
}

TEST_F(PackageKit, BrokenPackageFailsOnceThenDrawsClassically) {
    const std::filesystem::path path = Package("broken.dat");
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    w.view.hd_look_registry[0].package_path = path;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 10; ++frame) {
        Draw(Character());
        EXPECT_EQ(At(kBody), KitColour(kBodyPalette, 106)) << frame;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "HD package failed; using Classic: " + path.string() + ": ";
    EXPECT_EQ(said.find(line), 0u) << said;
    EXPECT_EQ(said.find(line, 1), std::string::npos) << said;
    EXPECT_TRUE(w.view.hd_look_registry[0].failed);
}

TEST_F(PackageKit, StripOfSceneCharacters) {
    std::string error;
    KitSprites mounts;
    mounts.palettes = 2;
    mounts.frames.push_back({-24, -20, 48, 28, 70, {}});
    ASSERT_TRUE(MakeKitBank(mounts, w.view.mount_bank, error)) << error;
    DnaDefinition mount;
    mount.palette = 1;
    mount.blocks.assign(9, {{0, 100, 0}});
    ASSERT_TRUE(MakeKitDnaTable({mount}, w.view.mount_table, error)) << error;
    w.view.mount_seats[0] = {PixelOffset{0, -4}, {0, -4}, {0, -4}, {0, -4}};
    w.view.pony_foreground.look = 0;
    w.view.hd_look_registry[7].package_path = Package("seven.dat");
    MakeGhost();
    CharacterDrawContext strip_context;
    strip_context.sprites = w.Context();
    w.world.clock_ms = 2050;
    w.Clear();
    auto at = [](int i, SceneCharacter c) {
        c.x = 20 + 40 * i;
        return c;
    };
    SceneCharacter ghost = Character();
    ghost.state = 1;
    SceneCharacter armed = Character();
    armed.weapon_kind = kWeaponSword;
    armed.weapon_number = 0;
    armed.shield = 0;
    SceneCharacter shot = Character(1);
    shot.weapon_kind = kWeaponBow;
    shot.weapon_number = 0;
    shot.action = {3, {}, 2000, 400, 0};
    SceneCharacter costume = Character();
    costume.armour_look = 1;
    SceneCharacter packaged = Character();
    packaged.armour_look = 7;
    for (const auto& [i, c] : {std::pair{0, ghost}, std::pair{1, armed}, std::pair{2, shot}, std::pair{3, costume},
                               std::pair{4, packaged}}) {
        DrawCharacterSprite(strip_context, at(i, c));
    }
    // Riders facing down and up: the mount, the rider on its seat, and (facing up) the mount's front band.
    for (const auto& [i, facing] : {std::pair{5, 2}, std::pair{6, 0}}) {
        SceneCharacter rider = at(i, Character(facing));
        rider.state = kStateRiding;
        rider.riding = true;
        const PixelOffset seat = DrawMountSprite(strip_context, 0, 0, rider.x, rider.y, facing, false);
        rider.x = seat.x;
        rider.y = seat.y;
        DrawCharacterSprite(strip_context, rider);
        DrawMountForeground(strip_context, 0, 0, at(i, rider).x, kAnchorY, facing, false);
    }
    ExpectGoldenPicture(w.Capture(), "scene_characters");
}

}  // namespace
