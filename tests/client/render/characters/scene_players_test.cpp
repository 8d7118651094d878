// Players of the scene over flat-coloured banks, each in a column of its own beside the anchor: BODY (index 100 +
// pose), Head, the creature bank that disguises draw from (index 20 + frame, frame 2 b + step for block b) and a
// mount twice as wide, so each test reads back which drawing showed which frame where.
#include "client/render/characters/scene_players.h"

#include <gtest/gtest.h>

#include "client/data/world/world_view.h"
#include "client/render/characters/character_parts.h"
#include "client/session/walking/local_walking.h"
#include "tests/support/render_kit.h"

namespace {

constexpr std::int32_t kPlayerX = 40;
constexpr std::int32_t kPlayerY = 48;
enum PlayerPalette : std::uint32_t {
    kPlayerBodyPalette,
    kPlayerHeadPalette,
    kCreaturePalette,
    kMountPalette,
    kPlayerPalettes
};
enum Column { kBodyColumn = -10, kHeadColumn = -6, kCreatureColumn = 4 };

KitSprites ColumnFrames(std::int16_t left, int count, std::uint8_t first) {
    KitSprites sprites;
    sprites.palettes = kPlayerPalettes;
    for (int i = 0; i < count; ++i)
        sprites.frames.push_back({left, -8, 4, 8, static_cast<std::uint8_t>(first + i), {}});
    return sprites;
}

// A creature look of `count` blocks, block b stepping frames 2 b and 2 b + 1 (100 ms each); `empty` stays empty.
DnaDefinition Disguise(int count, int empty = -1) {
    DnaDefinition definition;
    definition.palette = kCreaturePalette;
    for (int b = 0; b < count; ++b) {
        definition.blocks.push_back({});
        if (b == empty) continue;
        definition.blocks.back() = {{static_cast<std::uint16_t>(2 * b), 100, 0},
                                    {static_cast<std::uint16_t>(2 * b + 1), 100, 0}};
    }
    return definition;
}

struct PlayerKit : ::testing::Test {
    RenderWorld w{96, 64};
    ScreenRect box;
    SceneCharacterContext context;
    ArgbImage picture;

    // Creature looks: 0 has 21 blocks, 1 has 20, 2 has 21 with block 19 (17 + facing down) empty, 3 none. Mount
    // look 0 covers (x - 12, y - 20, 24, 20) and seats its rider 10 px up.
    void SetUp() override {
        std::string error;
        WorldView& view = w.view;
        CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
        CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
        ASSERT_TRUE(MakeKitBank(ColumnFrames(kBodyColumn, 104, 100), body.bank, error)) << error;
        ASSERT_TRUE(MakeKitBank(ColumnFrames(kHeadColumn, 104, 100), heads.bank, error)) << error;
        ASSERT_TRUE(MakeKitBank(ColumnFrames(kCreatureColumn, 42, 20), view.creature_bank, error)) << error;
        body.table = {{0}, {kPlayerBodyPalette}};
        heads.table = {{0}, {kPlayerHeadPalette}};
        ASSERT_TRUE(MakeKitDnaTable({Disguise(21), Disguise(20), Disguise(21, 19), DnaDefinition{}},
                                    view.creature_table, error))
            << error;
        KitSprites mounts;
        mounts.palettes = kPlayerPalettes;
        mounts.frames.push_back({-24, -40, 48, 40, 70, {}});
        ASSERT_TRUE(MakeKitBank(mounts, view.mount_bank, error)) << error;
        DnaDefinition mount;
        mount.palette = kMountPalette;
        mount.blocks.assign(9, {{0, 100, 0}});
        ASSERT_TRUE(MakeKitDnaTable({mount}, view.mount_table, error)) << error;
        view.mount_seats[0] = {PixelOffset{0, -10}, {0, -10}, {0, -10}, {0, -10}};
        context.characters.sprites = w.Context(&box);
        context.local_x = kPlayerX;
        context.local_y = kPlayerY;
    }

    void DrawLocal() {
        w.Clear();
        box = {};
        DrawLocalPlayer(context);
        picture = w.Capture();
    }

    void DrawOther(const CharacterEntity& c, std::int32_t facing, bool moving = false, std::uint64_t elapsed = 0) {
        w.Clear();
        box = {};
        DrawOtherCharacter(context, c, kPlayerX, kPlayerY, facing, 0, moving, elapsed);
        picture = w.Capture();
    }

    std::uint32_t At(int column, int dy = -4) const { return At(kPlayerX + column + 1, kPlayerY + dy, 0); }
    std::uint32_t At(int x, int y, int) const {
        return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
    }
    static std::uint32_t CreatureFrame(int frame) { return KitColour(kCreaturePalette, std::uint8_t(20 + frame)); }
};

TEST_F(PlayerKit, DisguisedLocalWalkerIsTimedByItsStep) {
    LocalCharacter& local = w.world.local;
    local.appearance.state = 4;
    local.appearance.disguise_look = 0;
    local.appearance.mantle_look = -1;
    local.facing = 1;
    w.world.clock_ms = 1000;  // on the clock, step 0 of every block
    context.characters.mantle_look = 1000;

    // Standing: block 1 + facing on the clock.
    DrawLocal();
    EXPECT_EQ(At(kCreatureColumn), CreatureFrame(2 * 2));
    EXPECT_EQ(At(kBodyColumn), kWorldBackgroundArgb);
    EXPECT_EQ(context.characters.mantle_look, -1);
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kPlayerX + 4, kPlayerY - 8, 4, 8));

    // Walking 150 ms into its step: block 5 + facing at its second step.
    local.step_running = true;
    local.step_progress = static_cast<float>(150.5 / static_cast<double>(GetLocalStepMs(w.world)));
    DrawLocal();
    EXPECT_EQ(At(kCreatureColumn), CreatureFrame(2 * 6 + 1));
    EXPECT_EQ(At(kBodyColumn), kWorldBackgroundArgb);
}

TEST_F(PlayerKit, DisguiseActionBlocksByBlockCount) {
    CharacterEntity c = ConstructCharacterEntity();
    c.appearance.state = 4;
    w.world.clock_ms = 1100;
    // Type 6 of 150 ms, 50 ms in: t = 200 x 50 / 150 = 66 in the chosen block (step 0); on the clock it would be
    // step 1.
    c.action = {6, {}, 1050, 150, 0};
    struct Case {
        std::uint16_t look;
        std::uint8_t type;
        int frame;
    };
    const Case cases[] = {
        {0, 6, 2 * 19},   // 21 blocks: 17 + facing
        {1, 6, 2 * 15},   // 20 blocks: 13 + facing
        {2, 6, 0},        // 17 + facing empty: block 0 at e = 50
        {0, 25, 2 * 11},  // 9 + facing
        {0, 1, 2 * 15},   // any other type: 13 + facing (a swing of 2 x 150 ms)
    };
    for (const Case& k : cases) {
        c.appearance.disguise_look = k.look;
        c.action.code = k.type;
        DrawOther(c, 2);
        EXPECT_EQ(At(kCreatureColumn), CreatureFrame(k.frame)) << k.look << " " << int(k.type);
        EXPECT_EQ(At(kBodyColumn), kWorldBackgroundArgb);
    }
    // Once the action is over, the standing block on the clock; a look without blocks draws nothing.
    w.world.clock_ms = 1200;
    c.appearance.disguise_look = 0;
    c.action.code = 6;
    DrawOther(c, 2);
    EXPECT_EQ(At(kCreatureColumn), CreatureFrame(2 * 3));
    c.appearance.disguise_look = 3;
    DrawOther(c, 2);
    EXPECT_EQ(At(kCreatureColumn), kWorldBackgroundArgb);
    EXPECT_EQ(box.w, 0);
}

TEST_F(PlayerKit, ExtensionRiderSitsBetweenTwoMountCopiesFacingDown) {
    CharacterEntity c = ConstructCharacterEntity();
    c.appearance.state = 3;
    c.appearance.mount_active = true;
    c.appearance.disguise_look = 0;
    const std::uint32_t mount = KitColour(kMountPalette, 70);
    // The rider's head sits at the seat, 10 px up: over the mount facing left, under its second copy facing down.
    DrawOther(c, 3);
    EXPECT_NE(At(kHeadColumn, -14), mount);
    EXPECT_NE(At(kHeadColumn, -14), kWorldBackgroundArgb);
    EXPECT_EQ(At(8, -4), mount);
    EXPECT_EQ(std::tie(box.x, box.y, box.w, box.h), std::make_tuple(kPlayerX - 12, kPlayerY - 20, 24, 20));
    DrawOther(c, 2);
    EXPECT_EQ(At(kHeadColumn, -14), mount);
    // Facing up: the rider shows, unless the mount is the foreground pony, whose band (from y - 16) covers it.
    DrawOther(c, 0);
    EXPECT_NE(At(kHeadColumn, -14), mount);
    w.view.pony_foreground.look = 0;
    DrawOther(c, 0);
    EXPECT_EQ(At(kHeadColumn, -14), mount);
    EXPECT_NE(At(kHeadColumn, -18), mount);
}

TEST_F(PlayerKit, RidingWithoutTheExtensionIsTheClassicHorse) {
    LocalCharacter& local = w.world.local;
    local.appearance.state = 3;
    local.facing = 2;
    // Neither with the HD profile off nor with it on for a look without an HD body is a mount drawn.
    for (const bool hd : {false, true}) {
        w.view.hd_profile_active = hd;
        DrawLocal();
        EXPECT_NE(At(kBodyColumn), kWorldBackgroundArgb) << hd;
        EXPECT_EQ(At(8, -4), kWorldBackgroundArgb) << hd;
    }
    // A plain local player takes the preview's pose override.
    local.appearance.state = 0;
    w.view.local_pose_override = 7;
    DrawLocal();
    EXPECT_EQ(At(kBodyColumn), KitColour(kPlayerBodyPalette, 107));
}

TEST(InterpolateCreatureCell, BetweenCellsForOneStep) {
    RenderWorld w{8, 8};
    CreatureEntity creature;
    creature.previous_x = 10;
    creature.previous_y = 10;
    creature.x = 11;
    creature.y = 10;
    creature.move_start_ms = 1000;
    struct Case {
        std::uint64_t clock;
        float x;
    };
    for (const Case& k : {Case{1000, 10.0f}, Case{1200, 10.5f}, Case{1399, 10.9975f}, Case{1400, 11.0f},
                          Case{5000, 11.0f}, Case{999, 11.0f}}) {
        w.world.clock_ms = k.clock;
        const auto [x, y] = InterpolateCreatureCell(w.world, creature);
        EXPECT_FLOAT_EQ(x, k.x) << k.clock;
        EXPECT_FLOAT_EQ(y, 10.0f) << k.clock;
    }
    // A creature that has not left its cell is never between cells.
    creature.previous_x = 11;
    w.world.clock_ms = 1200;
    const auto [x, y] = InterpolateCreatureCell(w.world, creature);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(11.0f, 10.0f));
}

}  // namespace
