/*
 * Places the local character on a cell at once, without walking. SetLocalPosition clamps the cell
 * to the map, works out from the map size where in the view the character stands, and drops the
 * steps sent, running or pending. It reads the map through world.view, which must be set.
 */
#include "client/session/world/local_placement.h"

#include <algorithm>

#include "client/data/world/world_view.h"
#include "client/session/geometry/camera_cells.h"

namespace {

constexpr float kPlacementCellPixels = static_cast<float>(kCellSize);

}  // namespace

void SetLocalPosition(WorldState& world, std::int32_t x, std::int32_t y) {
    LocalCharacter& local = world.local;
    local.sent_steps.clear();
    local.x = ClampToMapX(world, x);
    local.y = ClampToMapY(world, y);

    const std::int32_t width = world.view->map_grid.width;
    const std::int32_t height = world.view->map_grid.height;
    std::int32_t vx = kViewCentreColumn;
    if (width < kLastViewColumn) {
        // A map narrower than the view is centred, with half the spare columns added on the left.
        vx = local.x + (kLastViewColumn - width) / 2;
    } else if (local.x < kViewCentreColumn) {
        vx = local.x;
    } else if (local.x >= width - kViewCentreColumn) {
        // Near the right edge the character leaves the centre column: x = width - 1 gives
        // kServerViewColumns - 1.
        vx = local.x - width + kServerViewColumns;
    }
    std::int32_t vy = kViewCentreRow;
    if (height < kLastViewRow) {
        vy = local.y + (kLastViewRow - height) / 2;
    } else if (local.y < kViewCentreRow) {
        vy = local.y;
    } else if (local.y >= height - kViewCentreRow) {
        vy = local.y - height + kServerViewRows;
    }
    SetViewOffset(world, vx, vy);

    // Start and target are the same cell, so no part of an old step remains.
    local.step_from_x = local.step_to_x = local.x;
    local.step_from_y = local.step_to_y = local.y;
    local.step_progress = 0.0f;
    local.step_running = false;
    SetDrawnCell(local, local.x, local.y);
    local.pending_steps.clear();
    local.walk_frame = 0;
    local.steps_started = 0;
}

void SetViewOffset(WorldState& world, std::int32_t x, std::int32_t y) {
    world.local.view_x = std::clamp(x, 0, kLastViewColumn);
    world.local.view_y = std::clamp(y, 0, kLastViewRow);
}

void SetDrawnCell(LocalCharacter& local, std::int32_t x, std::int32_t y) {
    local.drawn_x = static_cast<float>(x) * kPlacementCellPixels;
    local.drawn_y = static_cast<float>(y) * kPlacementCellPixels;
}
