/*
 * Draws one frame of the map view by merging two ordered streams: a depth-sorted list of entities
 * and the map's static objects, row by row. DrawMapScene fixes the window and origin once in a
 * Scene that the helpers share, empties last frame's hit boxes, draws the floor, then alternates
 * between list entries and object rows. Creatures and characters are drawn between BeginHitBox and
 * EndHitBox, which point the shared sprite context at their box and away again. Drawing the local
 * player sets a flag that lets objects drawn after it turn see-through.
 */
#include "client/render/world/map_scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/scene_players.h"
#include "client/render/textures/doubled_pictures.h"
#include "client/render/textures/sprite_draw.h"
#include "client/render/textures/tile_textures.h"
#include "client/render/world/floor_layer.h"
#include "client/render/world/map_tile_ids.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/view_geometry.h"
#include "common/nearest.h"

namespace {

// The clip rectangle for the whole scene: margin cells and tall sprites reach past the view and
// would otherwise paint over the rest of the screen.
constexpr SDL_Rect kSceneView{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};
constexpr std::int32_t kHalfCell = kCellSize / 2;
// Objects standing this many rows below the view can still reach into it.
constexpr std::int32_t kExtraObjectRows = 12;
// Beyond this many boxes per entity the world holds, boxes of entities long gone are dropped.
constexpr std::size_t kStaleHitBoxFactor = 2;
// Keeps a small world from emptying the map again and again: with 10 entities held, the limit is 2
// * 10 + 256 = 276 boxes.
constexpr std::size_t kStaleHitBoxSlack = 256;

// Which cells the view shows this scene, and where the world lies on the screen.
struct SceneWindow {
    // The world pixel at the view's top-left corner: a world x lands on the screen at x +
    // kMapViewX - origin_x.
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    std::int32_t first_col = 0;  // the cell at the view's top-left corner
    std::int32_t first_row = 0;
    std::int32_t last_col = 0;  // exclusive, within the map
    std::int32_t last_row = 0;
    std::int32_t col_start = 0;  // one margin column and row before the first
    std::int32_t row_start = 0;
};

// Working state of a single DrawMapScene call. It holds references to the caller's world and
// callback, so it must not outlive that call.
struct Scene {
    WorldState& world;
    SDL_Renderer* renderer;
    const EntityOverlayCallback& entity_overlay;
    SceneWindow window;
    // Screen point of the centre of the local player's cell; the see-through tests measure from
    // it.
    SDL_Point player;
    SceneCharacterContext characters;
    // Set by DrawLocal, read by IsSeeThroughColumn: objects drawn before the player stay solid.
    bool local_drawn = false;
};

SceneWindow ComputeSceneWindow(const WorldState& world) {
    SceneWindow w;
    const auto [origin_x, origin_y] = ComputeViewOrigin(world);
    const MapGrid& grid = world.view->map_grid;
    w.origin_x = origin_x;
    w.origin_y = origin_y;
    w.first_col = static_cast<std::int32_t>(std::trunc(origin_x)) / kCellSize;
    w.first_row = static_cast<std::int32_t>(std::trunc(origin_y)) / kCellSize;
    // The quotient is the cell under the view's right edge; adding 2 makes the end exclusive and
    // leaves one margin cell. With the edge at 10.4 cells the end is 12, so cells 10 and 11 are
    // still drawn. The map's width caps it, so loops up to the end can index the grid.
    w.last_col =
        std::min(grid.width, 2 + static_cast<std::int32_t>(std::trunc((origin_x + kMapViewWidth) / kCellSize)));
    w.last_row =
        std::min(grid.height, 2 + static_cast<std::int32_t>(std::trunc((origin_y + kMapViewHeight) / kCellSize)));
    // Clamped at 0 because the object loop indexes the grid from here without another check.
    w.col_start = std::max(0, w.first_col - 1);
    w.row_start = std::max(0, w.first_row - 1);
    return w;
}

// The cells within `margin` of the view, in one direction: entities of larger sprites get wider windows.
bool InWindow(double value, std::int32_t first, std::int32_t last, std::int32_t margin) {
    // Near the map's start the lower bound stops at -margin. For first 10, last 20 and margin 2
    // the accepted values run from 7 up to, but not including, 22.
    const std::int32_t low = first - 1 > 0 ? first - 1 - margin : -margin;
    return value >= low && value < static_cast<double>(last) + margin;
}

// Screen point of the centre of a cell. Fractional cells are allowed for walkers, and the sum is
// rounded once at the end, so that the parts do not add up separate rounding errors.
SDL_Point CellAnchor(const SceneWindow& w, double x, double y) {
    return {Nearest(x * kCellSize + kMapViewX - w.origin_x + kHalfCell),
            Nearest(y * kCellSize + kMapViewY - w.origin_y + kHalfCell)};
}

SDL_Rect CellRect(const SceneWindow& w, std::int32_t col, std::int32_t row) {
    return GetMapCellRect(w.origin_x, w.origin_y, col, row);
}

void DrawFloor(Scene& scene, const SDL_Color* cleared) {
    const SceneWindow& w = scene.window;
    const FloorCells cells{w.origin_x, w.origin_y, w.col_start, w.row_start, w.last_col, w.last_row};
    DrawMapFloor(scene.world, scene.renderer, cells, cleared);
}

// Forgets last scene's boxes without giving their memory back: every box becomes empty (an empty box is no box
// to the readers), and only when boxes of entities long gone pile up is the map emptied.
void ResetHitBoxes(WorldState& world) {
    // Only creatures and characters count: ground items are drawn without a box, and the local
    // player has local_hit_box of its own.
    const std::size_t held = world.creatures.size() + world.characters.size();
    if (world.entity_hit_boxes.size() > kStaleHitBoxFactor * held + kStaleHitBoxSlack) {
        world.entity_hit_boxes.clear();
    } else {
        // Emptying in place keeps the entries, so BeginHitBox finds the one of an entity that is
        // still around instead of adding it anew.
        for (auto& [id, box] : world.entity_hit_boxes) box = {};
    }
    // EndHitBox fills this again during the scene, in draw order.
    world.drawn_entity_ids.clear();
    world.local_hit_box = {};
}

// Every visible entity with its depth, sorted by depth, then kind, then list position.
void BuildDrawList(const WorldState& world, const SceneWindow& w, std::vector<DrawListEntry>& list) {
    list.clear();
    // The extra one is the local player, who is always added.
    list.reserve(world.ground_items.size() + world.creatures.size() + world.characters.size() + 1);
    for (std::size_t i = 0; i < world.ground_items.size(); ++i) {
        const GroundItemEntity& item = world.ground_items[i];
        if (!InWindow(item.x, w.first_col, w.last_col, 2) || !InWindow(item.y, w.first_row, w.last_row, 2)) continue;
        // The depth is the bottom edge of the cell in world pixels: an item in row 5 gets 6 *
        // kCellSize.
        list.push_back({static_cast<float>(item.y) * kCellSize + kCellSize, DrawListKind::GroundItem, i});
    }
    for (std::size_t i = 0; i < world.creatures.size(); ++i) {
        const CreatureEntity& creature = world.creatures[i];
        // The window test takes the cell in the record, while the depth below takes the
        // interpolated one, so a creature walking between two rows sorts by the place it has
        // reached.
        if (!InWindow(creature.x, w.first_col, w.last_col, 4) || !InWindow(creature.y, w.first_row, w.last_row, 4)) {
            continue;
        }
        const float y = InterpolateCreatureCell(world, creature).second;
        list.push_back({(y + 1.0f) * kCellSize, DrawListKind::Creature, i});
    }
    for (std::size_t i = 0; i < world.characters.size(); ++i) {
        // DrawCharacter asks for the position with the same clock, so the depth matches the place
        // where the character is drawn.
        const auto [x, y] = GetCharacterPositionAt(world.characters[i], world.clock_ms);
        if (!InWindow(x, w.first_col, w.last_col, 3) || !InWindow(y, w.first_row, w.last_row, 3)) continue;
        list.push_back({(y + 1.0f) * kCellSize, DrawListKind::Character, i});
    }
    // No window test here, so DrawLocal runs once in every scene. drawn_y is already in pixels and
    // needs no scaling by the cell size.
    list.push_back({world.local.drawn_y + kCellSize, DrawListKind::LocalPlayer, 0});
    // Kind and position make every entry distinct, so this order is the stable one without a stable sort's buffer.
    std::sort(list.begin(), list.end(), [](const DrawListEntry& a, const DrawListEntry& b) {
        // At equal depth the kind's number decides: within one row an item lies under a creature,
        // a creature under a character, and the local player is drawn over all three.
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });
}

void CallEntityOverlay(const Scene& scene, std::uint32_t id) {
    if (scene.entity_overlay) scene.entity_overlay(id);
}

// Makes `id`'s box current, empty, for the drawing that follows.
ScreenRect& BeginHitBox(Scene& scene, std::uint32_t id) {
    // The sprite context keeps a pointer to this entry until EndHitBox, so nothing in between may
    // erase it from the map.
    ScreenRect& box = scene.world.entity_hit_boxes[id];
    box = {};
    scene.characters.characters.sprites.hit_box = &box;
    return box;
}

void EndHitBox(Scene& scene, std::uint32_t id, const ScreenRect& box) {
    // Cleared so that sprites drawn later do not write into this entity's box.
    scene.characters.characters.sprites.hit_box = nullptr;
    // An entity that drew nothing keeps an empty box and is not listed as drawn.
    if (box.w > 0 && box.h > 0) scene.world.drawn_entity_ids.push_back(id);
}

void DrawCreature(Scene& scene, const CreatureEntity& creature) {
    WorldState& world = scene.world;
    WorldView& view = *world.view;
    // Runs before the frame is chosen, so the callback is also called for a creature that then has
    // no frame to show.
    CallEntityOverlay(scene, creature.id);
    ScreenRect& box = BeginHitBox(scene, creature.id);
    CreatureFrame frame;
    if (ChooseCreatureFrame(world, creature, frame)) {
        // A dying creature stays on the cell in its record; only a living one is interpolated
        // between cells.
        const auto [x, y] = creature.dying ? std::pair{static_cast<float>(creature.x), static_cast<float>(creature.y)}
                                           : InterpolateCreatureCell(world, creature);
        const SDL_Point anchor = CellAnchor(scene.window, x, y);
        SpriteDrawContext& sprites = scene.characters.characters.sprites;
        const SDL_Rect drawn = DrawSpriteFrame(sprites, view.creature_bank, view.textures.creatures, frame.frame,
                                               frame.palette, creature.colour, anchor.x, anchor.y, frame.alpha, 1.0f);
        // The sign is anchored 3 pixels above the top of the frame just drawn, so it follows the
        // height of the sprite, and it fades with the same alpha. Without a drawn frame there is
        // no top to place it by.
        if (creature.dying && drawn.w > 0) {
            DrawSpriteFrame(sprites, view.dead_sign_bank, view.textures.dead_signs, 0, 0, 0, anchor.x, drawn.y - 3,
                            frame.alpha, 1.0f);
        }
    }
    EndHitBox(scene, creature.id, box);
}

void DrawCharacter(Scene& scene, const CharacterEntity& character) {
    const std::uint64_t clock = scene.world.clock_ms;
    CallEntityOverlay(scene, character.id);
    ScreenRect& box = BeginHitBox(scene, character.id);
    const auto [x, y] = GetCharacterPositionAt(character, clock);
    const SDL_Point anchor = CellAnchor(scene.window, x, y);
    // Null while the character is not walking: it then faces its recorded direction and the
    // walking time passed on is 0.
    const MovementSegment* segment = FindMovementSegment(character, clock);
    const std::int32_t facing = segment != nullptr ? segment->direction : character.direction;
    DrawOtherCharacter(scene.characters, character, anchor.x, anchor.y, facing, GetWalkFrameAt(character, clock),
                       segment != nullptr, segment != nullptr ? clock - segment->start_ms : 0);
    EndHitBox(scene, character.id, box);
}

void DrawGroundItem(Scene& scene, const GroundItemEntity& item) {
    WorldView& view = *scene.world.view;
    // A look past the end of the item bank has no frame, so the item is skipped.
    if (item.look >= GetBankFrameCount(view.item_bank)) return;
    const SDL_Point anchor = CellAnchor(scene.window, item.x, item.y);
    // A context of its own with a null hit box, since ground items leave no box behind.
    SpriteDrawContext sprites{&scene.world, scene.renderer, nullptr};
    DrawSpriteFrame(sprites, view.item_bank, view.textures.items, item.look,
                    GetTileFramePalette(view.item_bank, item.look), item.colour, anchor.x, anchor.y, 255, 1.0f);
}

void DrawLocal(Scene& scene) {
    CallEntityOverlay(scene, 0);
    scene.characters.characters.sprites.hit_box = &scene.world.local_hit_box;
    DrawLocalPlayer(scene.characters);
    // From here on, object columns drawn in front of the player may fade.
    scene.local_drawn = true;
    scene.characters.characters.sprites.hit_box = nullptr;
}

void DrawSceneEntry(Scene& scene, const DrawListEntry& entry) {
    const WorldState& world = scene.world;
    switch (entry.kind) {
        case DrawListKind::LocalPlayer:
            DrawLocal(scene);
            break;
        case DrawListKind::Character:
            // The list is built before the entity callbacks run, so each index is checked again in
            // case a callback has shortened the list it points into.
            if (entry.index < world.characters.size()) DrawCharacter(scene, world.characters[entry.index]);
            break;
        case DrawListKind::Creature:
            if (entry.index < world.creatures.size()) DrawCreature(scene, world.creatures[entry.index]);
            break;
        case DrawListKind::GroundItem:
            if (entry.index < world.ground_items.size()) DrawGroundItem(scene, world.ground_items[entry.index]);
            break;
    }
}

void DrawObjectTile(Scene& scene, std::uint64_t tile, const SDL_Rect& target, bool see_through) {
    if (see_through) {
        static constexpr std::int32_t kReach = 48;
        // A square of 96 pixels around the player's point. With the player at (250, 192) it spans
        // x 202 to 297 and y 144 to 239; tiles that miss it are drawn solid even in a see-through
        // column.
        const SDL_Rect near{scene.player.x - kReach, scene.player.y - kReach, 2 * kReach, 2 * kReach};
        if (SDL_HasIntersection(&target, &near) &&
            DrawSeeThroughObjectTile(scene.world, scene.renderer, tile, target, scene.player)) {
            return;
        }
    }
    // Reached for solid tiles and whenever the see-through drawing reports false, so a tile that
    // cannot fade is still drawn whole.
    SDL_Texture* texture = GetMapTileTexture(scene.world, scene.renderer, true, tile);
    if (texture == nullptr) return;
    CopyWholePicture(
        scene.renderer, texture, target, [&] { return GetDoubledObjectTileTexture(scene.world, scene.renderer, tile); },
        [&] { return GetObjectTilePicture(scene.world, tile); });
}

// Once the local player is drawn (and not disguised), an object whose column covers the strip just below the
// player's point stands in front of it and fades there.
bool IsSeeThroughColumn(const Scene& scene, std::int32_t col, std::int32_t row, std::size_t count) {
    if (!scene.local_drawn || scene.world.local.appearance.state == kStateDisguised) return false;
    const SceneWindow& w = scene.window;
    // One row above the column's top tile; the cell size added below brings it back. For row 10
    // and count 3 this is 7, and the rectangle covers rows 8 to 10.
    const double top_row = static_cast<double>(row) - static_cast<double>(count);
    const SDL_Rect column{Nearest(static_cast<double>(col) * kCellSize + kMapViewX - w.origin_x),
                          Nearest(top_row * kCellSize + kMapViewY + kCellSize - w.origin_y), kCellSize,
                          static_cast<std::int32_t>(std::min<std::size_t>(count, 0xFFFF)) * kCellSize};
    // A strip 96 wide and 48 high, starting at the player's point. The whole column is judged by
    // it once, then DrawObjectTile tests each tile against the square around the player.
    const SDL_Rect front{scene.player.x - 48, scene.player.y, 96, 48};
    return SDL_HasIntersection(&column, &front);
}

void DrawObjectRow(Scene& scene, std::int32_t row) {
    const SceneWindow& w = scene.window;
    const WorldView& view = *scene.world.view;
    const MapGrid& grid = view.map_grid;
    // The topmost row worth drawing, always above the first row of the loop, so the difference
    // taken below stays positive before its cast to an unsigned type.
    const std::int32_t top_visible = w.first_row - 1 > 0 ? w.first_row - 2 : -1;
    for (std::int32_t col = w.col_start; col < w.last_col; ++col) {
        const std::uint16_t object = grid.cells[static_cast<std::size_t>(row) * grid.width + col].object;
        if (object == 0) continue;
        const ObjectColumn column = GetObjectColumn(view, object);
        const bool see_through = IsSeeThroughColumn(scene, col, row, column.count);
        // Cuts off tiles that rise above the view: with first_row 10, top_visible is 8, and an
        // object based in row 12 draws at most 5 tiles, rows 12 to 8.
        const std::size_t reach = std::min<std::size_t>(column.count, static_cast<std::size_t>(row - top_visible + 1));
        for (std::size_t j = 0; j < reach; ++j) {
            const std::int32_t tile_row = row - static_cast<std::int32_t>(j);
            // Objects based below the view show only their upper tiles: with last_row 20 and a
            // base in row 25, the first six tiles are skipped and the seventh lands in row 19.
            if (tile_row >= w.last_row) continue;
            const std::uint64_t tile = GetObjectColumnTile(column, j);
            if (tile == 0) continue;
            DrawObjectTile(scene, tile, CellRect(w, col, tile_row), see_through);
        }
    }
}

}  // namespace

// Reads the animation rows by position: 0 for dying, 1 to 4 standing, 5 to 8 walking, and from 9
// on the action rows, in groups of four by facing. Dying outranks an action, and an action
// outranks walking. `out` is written only on success.
bool ChooseCreatureFrame(const WorldState& world, const CreatureEntity& creature, CreatureFrame& out) {
    const WorldView& view = *world.view;
    const DnaTable& table = view.creature_table;
    if (creature.look >= GetDnaDefinitionCount(table)) return false;
    const DnaDefinition& definition = table.definitions[creature.look];
    const std::uint64_t rows = definition.blocks.size();
    // A row can be missing or present without steps; both count as nothing to show.
    const auto has_steps = [&](std::uint64_t row) { return row < rows && !definition.blocks[row].empty(); };
    // There are four rows to a group, so a larger direction is treated as 3 and cannot reach into
    // the next group.
    const std::uint64_t facing = std::min<std::uint64_t>(creature.direction, 3);
    const std::uint64_t clock = world.clock_ms;

    std::uint64_t row = 1 + facing;
    // Standing runs on the world clock itself, so creatures of one look and facing stand in step
    // with each other.
    std::uint64_t t = clock;
    if (creature.dying) {
        row = 0;
        t = clock - creature.death_start_ms;
    } else if (creature.move_start_ms != 0 && clock < creature.move_start_ms + kCreatureStepMs) {
        row = 5 + facing;
        t = clock - creature.move_start_ms;
    }
    const CharacterAction& action = creature.action;
    // Widened to 64 bits before multiplying. A period of 0 means no action, and the test below
    // also keeps it out of the division.
    const std::uint64_t period = std::uint64_t{GetActionStepCount(action.code)} * action.duration_ms;
    if (!creature.dying && period != 0 && clock >= action.start_ms && clock - action.start_ms < period) {
        // The row's animation is stretched to fill the action: 1000 ms into a period of 2000, a
        // row 800 ms long is read at 1000 * 800 / 2000 = 400. That also holds when the look lacks
        // the action's row and the standing or walking row is kept.
        const std::uint64_t e = clock - action.start_ms;
        if (action.code == 25) {
            if (rows >= 13 && has_steps(9 + facing)) row = 9 + facing;
        } else if (action.code == 6 && rows >= 21) {
            // Code 6 prefers its own group and falls back to the general action group; with fewer
            // than 21 rows it takes the branch below.
            if (has_steps(17 + facing)) {
                row = 17 + facing;
            } else if (has_steps(13 + facing)) {
                row = 13 + facing;
            }
        } else if (rows >= 17 && has_steps(13 + facing)) {
            row = 13 + facing;
        }
        // e < period <= 4 x 2^32 and a row is at most 4096 steps of 65535 ms: the product fits.
        t = row < rows ? e * GetDnaAnimationLength(table, creature.look, row) / period : e;
    }
    const std::vector<DnaFrame>* steps = has_steps(row) ? &definition.blocks[row] : nullptr;
    if (steps == nullptr && rows > 0) steps = &definition.blocks[0];
    if (steps == nullptr) return false;
    const DnaFrame* step = FindDnaBlockStep(*steps, t);
    if (step == nullptr) return false;
    // Added in 64 bits, so that a large base cannot wrap around and slip under the bank's frame
    // count.
    const std::uint64_t frame = std::uint64_t{definition.frame_base} + step->frame;
    if (frame >= GetBankFrameCount(view.creature_bank)) return false;
    // The flag is how much is taken off full opacity: 0 is solid, 55 gives an alpha of 200.
    out = {frame, definition.palette, static_cast<std::uint8_t>(255 - step->flag)};
    return true;
}

void DrawMapScene(WorldState& world, SDL_Renderer* renderer, const SceneOverlayCallback& scene_overlay,
                  const EntityOverlayCallback& entity_overlay, const SDL_Color* cleared) {
    // world.view must be set: it is read before any of the checks. The cell count is compared with
    // the sides because DrawObjectRow indexes by row * width + col.
    const MapGrid& grid = world.view->map_grid;
    if (renderer == nullptr || grid.width <= 0 || grid.height <= 0 ||
        grid.cells.size() != static_cast<std::size_t>(grid.width) * grid.height) {
        return;
    }
    // Kept for the run so that its capacity is reused scene after scene.
    static thread_local std::vector<DrawListEntry> draw_list;

    Scene scene{world, renderer, entity_overlay, ComputeSceneWindow(world), {}, {}, false};
    const SceneWindow& w = scene.window;
    // drawn_x and drawn_y are world pixels already, so only the half cell is added to reach the
    // centre.
    scene.player = {Nearest(world.local.drawn_x + kMapViewX - w.origin_x + kHalfCell),
                    Nearest(world.local.drawn_y + kMapViewY - w.origin_y + kHalfCell)};
    scene.characters.characters.sprites = {&world, renderer, nullptr};
    scene.characters.local_x = scene.player.x;
    scene.characters.local_y = scene.player.y;

    // Stays in force through both callbacks; one that changes the clip changes it for the rest of
    // the scene.
    SDL_RenderSetClipRect(renderer, &kSceneView);
    ResetHitBoxes(world);
    DrawFloor(scene, cleared);
    if (scene_overlay) scene_overlay();

    // Built after the scene callback, so changes that callback makes to the entity lists are taken
    // in.
    BuildDrawList(world, w, draw_list);
    // Shared by both loops below: entries deeper than the last object row are left to the second,
    // so each entry is drawn once.
    std::size_t next = 0;
    const std::int32_t last_object_row = std::min(w.last_row + kExtraObjectRows, grid.height);
    for (std::int32_t row = w.row_start; row < last_object_row; ++row) {
        // An entity standing in row 5 has a depth equal to that row's bottom, so it is drawn just
        // before row 5's objects, which cover it. Halfway to row 6 its depth is 6.5 cells, and it
        // comes after the objects of row 5 and before those of row 6.
        const float row_bottom = static_cast<float>(row) * kCellSize + kCellSize;
        while (next < draw_list.size() && draw_list[next].depth <= row_bottom) DrawSceneEntry(scene, draw_list[next++]);
        DrawObjectRow(scene, row);
    }
    while (next < draw_list.size()) DrawSceneEntry(scene, draw_list[next++]);
    SDL_RenderSetClipRect(renderer, nullptr);
}
