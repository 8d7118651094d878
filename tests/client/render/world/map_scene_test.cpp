// The map scene over flat-coloured tiles and sprites on a 30 x 20 map: floor, object columns, entities in depth
// order, the see-through fade around the local player, the shake, and the boxes the scene leaves for picking.
#include "client/render/world/map_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/view_geometry.h"
#include "tests/client/render/world/overlay_scene_kit.h"
#include "tests/support/render_kit.h"

namespace {

enum SceneIndex : std::uint8_t {
    kFloor = 48,       // and 49: a checkerboard
    kObjectTile = 60,  // object tile frame f is index 60 + f
    kCreature = 80,    // creature frame r (row r of look 0) is index 80 + r
    kBodyIndex = 100,
    kHeadIndex = 101,
    kItem = 110,
    kDeadSign = 120,
};

std::uint32_t Colour(std::uint8_t index) {
    return KitColour(0, index);
}

KitSprites Frames(std::vector<KitFrame> frames) {
    KitSprites sprites;
    sprites.frames = std::move(frames);
    return sprites;
}

struct MapSceneKit : ::testing::Test {
    RenderWorld w{704, 480};
    std::vector<std::uint32_t> overlay_ids;
    EntityOverlayCallback record = [this](std::uint32_t id) { overlay_ids.push_back(id); };
    ArgbImage picture;

    // Objects: 1 a column of three cells with a gap in the middle, 2 a tower of six; any other number is the
    // single object tile of its own number. Creature look 0 has nine rows, row r showing frame r; its dying row
    // is translucent. Looks 1 and up have no animation entry.
    void SetUp() override {
        std::string error;
        WorldView& view = w.view;
        ASSERT_TRUE(ResizeMapGrid(view.map_grid, 30, 20, error)) << error;
        for (std::int32_t y = 0; y < 20; ++y) {
            for (std::int32_t x = 0; x < 30; ++x) Cell(x, y) = MapCell{static_cast<std::uint16_t>((x + y) % 2), 0, 0};
        }
        ASSERT_TRUE(MakeKitBank(KitTiles(2), view.tile_bank, error)) << error;
        KitSprites objects = KitTiles(5);
        for (std::size_t f = 0; f < objects.frames.size(); ++f)
            objects.frames[f].index = static_cast<std::uint8_t>(kObjectTile + f);
        ASSERT_TRUE(MakeKitBank(objects, view.object_tile_bank, error)) << error;
        view.static_objects.objects = {{0, {1, 0, 2}}, {0, {4, 4, 4, 4, 4, 4}}};

        std::vector<KitFrame> creature;
        for (std::uint8_t r = 0; r < 9; ++r) creature.push_back({-6, -20, 12, 24, std::uint8_t(kCreature + r), {}});
        ASSERT_TRUE(MakeKitBank(Frames(creature), view.creature_bank, error)) << error;
        DnaDefinition look;
        for (std::uint16_t r = 0; r < 9; ++r) look.blocks.push_back({{r, 100, std::uint8_t(r == 0 ? 100 : 0)}});
        ASSERT_TRUE(MakeKitDnaTable({look}, view.creature_table, error)) << error;
        ASSERT_TRUE(MakeKitBank(Frames({{-4, -6, 8, 6, kDeadSign, {}}}), view.dead_sign_bank, error)) << error;
        KitSprites items = Frames({{-5, -5, 10, 10, kItem, {}}});
        items.frame_palettes = {0};
        ASSERT_TRUE(MakeKitBank(items, view.item_bank, error)) << error;

        CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
        CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
        ASSERT_TRUE(
            MakeKitBank(Frames(std::vector<KitFrame>(104, {-5, -22, 10, 20, kBodyIndex, {}})), body.bank, error));
        ASSERT_TRUE(
            MakeKitBank(Frames(std::vector<KitFrame>(104, {-4, -28, 8, 7, kHeadIndex, {}})), heads.bank, error));
        body.table = {{0}, {0}};
        heads.table = {{0}, {0}};

        SetLocalPosition(w.world, 12, 9);
        w.world.clock_ms = 100000;
    }

    MapCell& Cell(std::int32_t x, std::int32_t y) {
        MapGrid& grid = w.view.map_grid;
        return grid.cells[static_cast<std::size_t>(y * grid.width + x)];
    }

    CreatureEntity& AddCreature(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint8_t direction = 2,
                                std::uint16_t look = 0) {
        CreatureEntity creature;
        creature.id = id;
        creature.x = creature.previous_x = x;
        creature.y = creature.previous_y = y;
        creature.direction = direction;
        creature.look = look;
        AddOrUpdateCreature(w.world, creature);
        return *FindCreature(w.world, id);
    }

    void AddCharacter(std::uint32_t id, std::int32_t x, std::int32_t y) {
        CharacterEntity character = ConstructCharacterEntity();
        character.id = id;
        character.x = character.previous_x = x;
        character.y = character.previous_y = y;
        AddOrUpdateCharacter(w.world, character);
    }

    void AddItem(std::uint32_t id, std::int32_t x, std::int32_t y) {
        AddOrUpdateGroundItem(w.world, GroundItemEntity{id, x, y, 0, 0});
    }

    // The world of the golden picture.
    void Populate() {
        Cell(5, 6).object = 1;           // a column with a gap
        Cell(12, 10).object = 2;         // a tower just south of the local player
        Cell(3, 15).object = 3;          // a single tile over a creature
        AddItem(0xC0000100, 8, 12);      // under the creature on its cell
        AddCreature(0x40000001, 8, 12);  // standing, facing down: row 3
        CreatureEntity& walker = AddCreature(0x40000002, 10, 13, 1);
        walker.previous_x = 9;  // 200 ms into its step: half way, row 6
        walker.move_start_ms = w.world.clock_ms - 200;
        walker.moving = true;
        CreatureEntity& dying = AddCreature(0x40000003, 15, 13);
        dying.dying = true;  // row 0, translucent, with the sign
        dying.death_start_ms = w.world.clock_ms - 100;
        AddCreature(0x40000004, 3, 15);     // under the object of its own cell
        AddCreature(0x40000005, 10, 9, 3);  // on the local player's row, facing left
        AddCharacter(0x00002001, 16, 9);    // on the local player's row
    }

    void Draw() {
        w.Clear();
        overlay_ids.clear();
        DrawMapScene(w.world, w.Renderer(), {}, record);
        picture = w.Capture();
    }

    std::uint32_t At(int x, int y) const { return picture.pixels[static_cast<std::size_t>(y * picture.width + x)]; }
    SDL_Point Anchor(float x, float y) const {
        const auto [px, py] = CellToScreen(w.world, x, y);
        return {px, py};
    }
};

ArgbImage Crop(const ArgbImage& picture, int left, int top, int width, int height) {
    ArgbImage crop;
    crop.width = static_cast<std::uint32_t>(width);
    crop.height = static_cast<std::uint32_t>(height);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) crop.pixels.push_back(picture.pixels[y * picture.width + x]);
    }
    return crop;
}

TEST_F(MapSceneKit, FloorObjectsAndEntitiesInDepthOrder) {
    Populate();
    Draw();
    ExpectGoldenPicture(Crop(picture, kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight), "map_scene");

    // Nothing outside the view; the clip is off afterwards.
    EXPECT_EQ(At(5, 5), kWorldBackgroundArgb);
    EXPECT_EQ(At(kMapViewX + kMapViewWidth, 100), kWorldBackgroundArgb);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(w.Renderer()));

    // The gap column: base and top tiles, the floor between them.
    const SDL_Point column = Anchor(5, 6);
    EXPECT_EQ(At(column.x, column.y), Colour(kObjectTile + 1));
    EXPECT_EQ(At(column.x, column.y - 24), Colour(kFloor));
    EXPECT_EQ(At(column.x, column.y - 48), Colour(kObjectTile + 2));

    // The item lies under the standing creature; its corner shows beside the creature's legs.
    const SDL_Point a = Anchor(8, 12);
    EXPECT_EQ(At(a.x, a.y), Colour(kCreature + 3));
    EXPECT_EQ(At(a.x - 4, a.y + 4), Colour(kItem));

    // The walker stands half way between its cells, in its walking row facing right.
    const SDL_Point b = Anchor(9.5f, 13);
    EXPECT_EQ(At(b.x, b.y), Colour(kCreature + 6));
    EXPECT_NE(At(b.x + 9, b.y), Colour(kCreature + 6));

    // The dying creature shows row 0 translucently, and the sign as translucent 3 px above its top.
    const SDL_Point c = Anchor(15, 13);
    EXPECT_NE(At(c.x, c.y), Colour(kCreature + 0));
    EXPECT_NE(At(c.x, c.y), Colour(kFloor));
    EXPECT_NE(At(c.x, c.y - 20 - 3 - 2), Colour(kFloor + 1));
    EXPECT_NE(At(c.x, c.y - 20 - 3 - 2), Colour(kDeadSign));
    EXPECT_EQ(At(c.x, c.y - 20 - 3 - 7), Colour(kFloor + 1));

    // An object covers the creature of its own row; the creature's head above the cell still shows.
    const SDL_Point d = Anchor(3, 15);
    EXPECT_EQ(At(d.x, d.y), Colour(kObjectTile + 3));
    EXPECT_EQ(At(d.x, d.y - 16), Colour(kCreature + 3));

    // One row: creature, character, then the local player; rows in order down the map.
    const std::vector<std::uint32_t> expected = {0x40000005, 0x00002001, 0,         0x40000001,
                                                 0x40000002, 0x40000003, 0x40000004};
    EXPECT_EQ(overlay_ids, expected);
}

TEST_F(MapSceneKit, ObjectsInFrontOfTheLocalPlayerFadeNearItUnlessDisguised) {
    Cell(12, 10).object = 2;  // a tower based just south of the player, reaching five cells over it
    Draw();
    const SDL_Point p = Anchor(12, 9);
    const std::uint32_t solid = Colour(kObjectTile + 4);
    EXPECT_NE(At(p.x, p.y), solid);       // faded around the player
    EXPECT_NE(At(p.x, p.y - 12), solid);  // the player shows through
    EXPECT_EQ(At(p.x, p.y - 96), solid);  // four cells up: a tile beyond the fade's reach
    ExpectGoldenPicture(Crop(picture, p.x - 72, p.y - 150, 144, 200), "map_scene_see_through");

    w.world.local.appearance.state = 4;  // disguised: drawn solid
    Draw();
    EXPECT_EQ(At(p.x, p.y), solid);
    EXPECT_EQ(At(p.x, p.y + 12), solid);
}

TEST_F(MapSceneKit, AShakenSceneIsThePlainOneMovedInsideTheView) {
    Populate();
    Draw();
    const ArgbImage plain = picture;
    const ScreenRect box = w.world.local_hit_box;
    StartScreenShake(w.world, 1500, 6);
    Draw();
    for (int y = kMapViewY + 6; y < kMapViewY + kMapViewHeight - 6; ++y) {
        for (int x = kMapViewX + 6; x < kMapViewX + kMapViewWidth - 6; ++x) {
            ASSERT_EQ(At(x, y), plain.pixels[(y + 6) * plain.width + (x - 6)]) << x << "," << y;
        }
    }
    EXPECT_EQ(w.world.local_hit_box.x, box.x + 6);
    EXPECT_EQ(w.world.local_hit_box.y, box.y - 6);
}

TEST_F(MapSceneKit, BoxesAgreeWithThePicture) {
    Populate();
    AddCreature(0x40000010, 2, 7);        // its cell straddles the view's left edge
    AddCreature(0x40000011, 6, 7, 2, 1);  // a look without an animation entry
    AddCreature(0x40000012, 29, 19);      // beyond the scene's window
    Draw();

    SDL_Rect box;
    ASSERT_TRUE(GetEntityHitBox(w.world, 0x40000010, kOverlayOwnId, box));
    EXPECT_LT(box.x, kMapViewX);
    EXPECT_GT(box.x + box.w, kMapViewX);
    EXPECT_TRUE(IsTargetOnScreen(w.world, 0x40000010, kOverlayOwnId));
    SDL_Point label;
    ASSERT_TRUE(GetEntityLabelPoint(w.world, 0x40000010, kOverlayOwnId, label));
    const SDL_Point position = GetEntityScreenPosition(w.world, 0x40000010);
    EXPECT_EQ(label.x, position.x);
    EXPECT_EQ(label.y, position.y - 62);
    EXPECT_EQ(PickEntityAt(w.world, position.x, position.y, kOverlayOwnId), 0x40000010u);

    for (std::uint32_t id : {0x40000011u, 0x40000012u}) {
        EXPECT_FALSE(GetEntityHitBox(w.world, id, kOverlayOwnId, box)) << id;
        EXPECT_FALSE(GetEntityLabelPoint(w.world, id, kOverlayOwnId, label)) << id;
    }
    const SDL_Point undrawn = GetEntityScreenPosition(w.world, 0x40000011);
    EXPECT_EQ(PickEntityAt(w.world, undrawn.x, undrawn.y, kOverlayOwnId), 0u);

    // The walker's box follows it between its cells; the item under a creature picks the creature.
    const SDL_Point walker = Anchor(9.5f, 13);
    EXPECT_EQ(PickEntityAt(w.world, walker.x, walker.y, kOverlayOwnId), 0x40000002u);
    const SDL_Point a = Anchor(8, 12);
    EXPECT_EQ(PickEntityAt(w.world, a.x - 4, a.y + 4, kOverlayOwnId), 0u);
    EXPECT_EQ(PickEntityAt(w.world, a.x, a.y, kOverlayOwnId), 0x40000001u);

    // The local player and the drawn ids of this scene only.
    const SDL_Point p = Anchor(12, 9);
    EXPECT_EQ(PickEntityAt(w.world, p.x, p.y - 10, kOverlayOwnId), kOverlayOwnId);
    EXPECT_EQ(w.world.drawn_entity_ids.size(), 7u);

    // The next scene without the walker leaves it no box.
    RemoveEntity(w.world, 0x40000002);
    Draw();
    EXPECT_FALSE(GetEntityHitBox(w.world, 0x40000002, kOverlayOwnId, box));
    EXPECT_EQ(w.world.drawn_entity_ids.size(), 6u);
}

TEST_F(MapSceneKit, CreatureFramesFollowDeathStepsAndActions) {
    // Look 0 gets rows 9..20: row r shows frame r % 9 would be ambiguous, so each row here has two steps of
    // 100 ms naming frames 2 r and 2 r + 1 of a wide bank.
    std::string error;
    std::vector<KitFrame> frames;
    for (int f = 0; f < 48; ++f) frames.push_back({0, 0, 1, 1, std::uint8_t(f + 1), {}});
    ASSERT_TRUE(MakeKitBank(Frames(frames), w.view.creature_bank, error)) << error;
    const auto look = [](int rows, std::vector<int> empty) {
        DnaDefinition d;
        for (int r = 0; r < rows; ++r) {
            d.blocks.push_back({});
            if (std::find(empty.begin(), empty.end(), r) != empty.end()) continue;
            d.blocks.back() = {{std::uint16_t(2 * r), 100, 0}, {std::uint16_t(2 * r + 1), 100, 0}};
        }
        return d;
    };
    ASSERT_TRUE(
        MakeKitDnaTable({look(21, {}), look(17, {}), look(21, {18}), look(13, {}), look(5, {0}), look(21, {18, 14})},
                        w.view.creature_table, error))
        << error;

    struct Case {
        const char* what;
        std::uint16_t look;
        std::uint8_t direction;
        std::uint8_t action;     // 0 none
        std::uint32_t duration;  // ms per action step
        std::uint64_t since;     // ms since the action, step or death began
        bool walking;
        bool dying;
        int frame;  // -1 nothing
    };
    const Case cases[] = {
        {"standing on the clock", 0, 1, 0, 0, 0, false, false, 2 * 2 + 0},
        {"direction above 3 is 3", 0, 9, 0, 0, 0, false, false, 2 * 4},
        {"walking 150 ms", 0, 2, 0, 0, 150, true, false, 2 * 7 + 1},
        {"dying 100 ms", 0, 2, 0, 0, 100, false, true, 1},
        {"dying ignores the action", 0, 2, 3, 400, 100, false, true, 1},
        {"swing half way: row 13 + f over 2 d", 0, 0, 1, 100, 100, false, false, 2 * 13 + 1},
        {"action 22 over 4 d", 0, 0, 22, 100, 300, false, false, 2 * 13 + 1},
        {"action 22 over 4 d, early", 0, 0, 22, 100, 99, false, false, 2 * 13},
        {"action 6 uses row 17 + f", 0, 1, 6, 400, 200, false, false, 2 * 18 + 1},
        {"action 6 falls back to row 13 + f", 2, 1, 6, 400, 0, false, false, 2 * 14},
        {"action 25 uses row 9 + f", 3, 2, 25, 400, 0, false, false, 2 * 11},
        {"action 6 with 17 rows: row 13 + f", 1, 2, 6, 400, 0, false, false, 2 * 15},
        {"action over", 0, 2, 1, 100, 200, false, false, 2 * 3 + 0},
        {"no row for the action: the base row over the action's time", 5, 1, 6, 400, 250, false, false, 2 * 2 + 1},
        {"row 0 empty and its row missing: nothing", 4, 3, 0, 0, 0, true, false, -1},
        {"no animation entry", 6, 0, 0, 0, 0, false, false, -1},
    };
    for (const Case& c : cases) {
        CreatureEntity creature;
        creature.look = c.look;
        creature.direction = c.direction;
        const std::uint64_t now = 100000;
        w.world.clock_ms = now;
        if (c.action != 0) creature.action = {c.action, {}, now - c.since, c.duration, 0};
        if (c.walking) creature.move_start_ms = now - c.since;
        creature.dying = c.dying;
        creature.death_start_ms = now - c.since;
        CreatureFrame frame;
        const bool found = ChooseCreatureFrame(w.world, creature, frame);
        EXPECT_EQ(found ? static_cast<int>(frame.frame) : -1, c.frame) << c.what;
    }
}

TEST_F(MapSceneKit, NothingWithoutARendererOrAMapAndEmptyCallbacksAreSkipped) {
    Populate();
    DrawMapScene(w.world, nullptr, {}, record);
    EXPECT_TRUE(overlay_ids.empty());
    bool floor_done = false;
    DrawMapScene(w.world, w.Renderer(), [&] { floor_done = true; }, {});
    EXPECT_TRUE(floor_done);
    EXPECT_FALSE(w.world.drawn_entity_ids.empty());

    w.view.map_grid = MapGrid{};
    w.Clear();
    DrawMapScene(w.world, w.Renderer(), {}, record);
    EXPECT_TRUE(overlay_ids.empty());
    EXPECT_EQ(w.PixelAt(100, 100), kWorldBackgroundArgb);
}

}  // namespace
