/*
 * Decides from the received map and the entity lists whether a cell can be entered or a step
 * taken, and searches for a shortest walk with the same rules. Ground, entities and walls are
 * tested apart, so that FindPath can mark the entities once and then test only ground and walls
 * for the cells it reaches. With walk_anywhere on, the tile, blocking, wall and entity rules fall
 * away, but a cell must still lie in the grid and have been received. Nothing here changes the
 * world, and world.view must be set beforehand.
 */
#include "client/session/walking/cell_rules.h"

#include <algorithm>
#include <array>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"

namespace {

constexpr std::uint8_t kStateDead = 1;
constexpr std::uint8_t kStateHalfSeen = 5;
constexpr std::uint8_t kStateUnseen = 255;
// A parent index that marks a cell some entity stands on, so that the path search never tests it again.
constexpr std::int32_t kOccupied = -2;

struct Neighbour {
    std::int32_t dx;
    std::int32_t dy;
    std::uint8_t from_wall;
    std::uint8_t to_wall;
};

// Up, right, down, left: the order in which the path search tries them.
constexpr std::array<Neighbour, 4> kNeighbours = {{
    {0, -1, kWallTop, kWallBottom},
    {1, 0, kWallRight, kWallLeft},
    {0, 1, kWallBottom, kWallTop},
    {-1, 0, kWallLeft, kWallRight},
}};

// Has to hold before CellIndex is used: a negative coordinate would turn into a huge unsigned
// index.
bool InGrid(const MapGrid& grid, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < grid.width && y < grid.height;
}

std::size_t CellIndex(const MapGrid& grid, std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) + static_cast<std::size_t>(x);
}

// A dead character is in the way only of a local character who is dead too, and states 5 and 255
// block nobody. The id test comes first, so an entity above kLastCreatureId blocks whatever its
// state.
bool CharacterBlocks(const CharacterEntity& character, std::uint8_t local_state) {
    if (character.id > kLastCreatureId) return true;  // NPCs
    if (character.appearance.state == kStateDead) return local_state == kStateDead;
    return character.appearance.state != kStateHalfSeen && character.appearance.state != kStateUnseen;
}

bool EntityStandsOn(const WorldState& world, std::int32_t x, std::int32_t y) {
    for (const CreatureEntity& creature : world.creatures) {
        // A dying creature no longer holds its cell, though it is still in the list.
        if (!creature.dying && creature.x == x && creature.y == y) return true;
    }
    for (const CharacterEntity& character : world.characters) {
        if (character.x == x && character.y == y && CharacterBlocks(character, world.local.appearance.state))
            return true;
    }
    return false;
}

// The cell's own rules, without the entities on it.
bool IsGroundWalkable(const WorldState& world, const MapGrid& grid, std::int32_t x, std::int32_t y) {
    if (!InGrid(grid, x, y)) return false;
    const std::size_t index = CellIndex(grid, x, y);
    // Tested before walk_anywhere, so a cell whose data has not arrived stays closed even then.
    if (grid.received[index] == 0) return false;
    if (world.local.walk_anywhere) return true;
    const MapCell& cell = grid.cells[index];
    return cell.tile != 0 && cell.blocking == 0;
}

std::uint8_t WallBits(const WorldState& world, const MapGrid& grid, std::int32_t x, std::int32_t y) {
    const StaticObject* object = FindObjectDefinition(world, grid.cells[CellIndex(grid, x, y)].object);
    return object != nullptr ? object->attribute : 0;
}

// The step rules once the target cell is known to be walkable.
bool IsStepOpen(const WorldState& world, const MapGrid& grid, std::int32_t from_x, std::int32_t from_y,
                const Neighbour& step) {
    // FindPath checks its start cell only for lying in the grid; if that cell was not received,
    // this closes each step out of it and the path comes out empty.
    if (grid.received[CellIndex(grid, from_x, from_y)] == 0) return false;
    if (world.local.walk_anywhere) return true;
    // Two cells share the edge, and the object on either may carry the wall. A step right from (3,
    // 4) is blocked by 0x08 on (3, 4) or by 0x04 on (4, 4).
    return (WallBits(world, grid, from_x, from_y) & step.from_wall) == 0 &&
           (WallBits(world, grid, from_x + step.dx, from_y + step.dy) & step.to_wall) == 0;
}

}  // namespace

bool IsCellWalkable(const WorldState& world, std::int32_t x, std::int32_t y) {
    const MapGrid& grid = world.view->map_grid;
    if (!IsGroundWalkable(world, grid, x, y)) return false;
    return world.local.walk_anywhere || !EntityStandsOn(world, x, y);
}

bool CanStepBetween(const WorldState& world, std::int32_t from_x, std::int32_t from_y, std::int32_t to_x,
                    std::int32_t to_y) {
    const MapGrid& grid = world.view->map_grid;
    if (!IsCellWalkable(world, to_x, to_y) || !InGrid(grid, from_x, from_y)) return false;
    for (const Neighbour& step : kNeighbours) {
        if (from_x + step.dx == to_x && from_y + step.dy == to_y) return IsStepOpen(world, grid, from_x, from_y, step);
    }
    // Not a step: unless walking anywhere, where only the received cells count.
    return world.local.walk_anywhere && grid.received[CellIndex(grid, from_x, from_y)] != 0;
}

std::vector<MapPoint> FindPath(const WorldState& world, std::int32_t target_x, std::int32_t target_y) {
    const MapGrid& grid = world.view->map_grid;
    const std::int32_t start_x = world.local.x;
    const std::int32_t start_y = world.local.y;
    if (grid.width < 1 || grid.height < 1 || grid.width > kMaxMapSide || grid.height > kMaxMapSide) return {};
    if (!InGrid(grid, start_x, start_y)) return {};
    if (!IsCellWalkable(world, target_x, target_y) || (target_x == start_x && target_y == start_y)) return {};

    // One parent per cell, looked up by index; the entities are marked once instead of searched per step.
    std::vector<std::int32_t> parents(grid.cells.size(), -1);
    if (!world.local.walk_anywhere) {
        for (const CreatureEntity& creature : world.creatures) {
            if (!creature.dying && InGrid(grid, creature.x, creature.y)) {
                parents[CellIndex(grid, creature.x, creature.y)] = kOccupied;
            }
        }
        for (const CharacterEntity& character : world.characters) {
            if (InGrid(grid, character.x, character.y) && CharacterBlocks(character, world.local.appearance.state)) {
                parents[CellIndex(grid, character.x, character.y)] = kOccupied;
            }
        }
    }
    const auto start = static_cast<std::int32_t>(CellIndex(grid, start_x, start_y));
    const auto target = static_cast<std::int32_t>(CellIndex(grid, target_x, target_y));
    // The start is its own parent, so the search does not enter it again. From here on -1 means
    // not reached, kOccupied means closed, and 0 or more is the index of the cell it was reached
    // from.
    parents[static_cast<std::size_t>(start)] = start;

    std::vector<std::int32_t> queue;
    // An expanded cell adds at most four others, so 4096 * 4 + 1 = 16385 entries are enough and
    // the vector does not grow during the search.
    queue.reserve(kMaxPathExpansions * 4 + 1);
    queue.push_back(start);
    for (std::size_t head = 0; head < queue.size() && head < kMaxPathExpansions; ++head) {
        const std::int32_t index = queue[head];
        const std::int32_t x = index % grid.width;
        const std::int32_t y = index / grid.width;
        for (const Neighbour& step : kNeighbours) {
            const std::int32_t nx = x + step.dx;
            const std::int32_t ny = y + step.dy;
            if (!InGrid(grid, nx, ny)) continue;
            const std::size_t next = CellIndex(grid, nx, ny);
            if (parents[next] != -1) continue;
            if (!IsGroundWalkable(world, grid, nx, ny) || !IsStepOpen(world, grid, x, y, step)) continue;
            parents[next] = index;
            queue.push_back(static_cast<std::int32_t>(next));
        }
        // Cells are reached in breadth-first order, so the first way found to the target is
        // already a shortest one.
        if (parents[static_cast<std::size_t>(target)] >= 0) break;
    }
    if (parents[static_cast<std::size_t>(target)] < 0) return {};

    std::vector<MapPoint> path;
    // Follows the parents back from the target and leaves out the start. On open ground 10 cells
    // wide, from (2, 3) to (3, 4), the indices are 43, 33 and then the start 32; reversed, the
    // path is (3, 3), (3, 4), because right is tried before down.
    for (std::int32_t index = target; index != start; index = parents[static_cast<std::size_t>(index)]) {
        path.emplace_back(index % grid.width, index / grid.width);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

const StaticObject* FindObjectDefinition(const WorldState& world, std::uint64_t object_number) {
    const WorldView& view = *world.view;
    return FindObjectDefinition(view.static_objects, view.map_extension_index, view.extension_static_objects,
                                object_number);
}
