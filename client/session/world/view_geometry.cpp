/*
 * Converts between cells, world pixels and screen points. Both directions go through
 * ComputeViewOrigin, so the pointer hits the cell that is drawn beneath it, even during a shake.
 */
#include "client/session/world/view_geometry.h"

#include <algorithm>
#include <cmath>

#include "client/data/world/world_view.h"
#include "client/session/world/entity_model.h"
#include "common/nearest.h"

namespace {

float ClampCamera(float value, std::int32_t cells, std::int32_t view_pixels) {
    // A map smaller than the view gives limit 0, which pins the camera to the map's top-left
    // corner.
    const float limit = static_cast<float>(std::max(0, cells * kCellSize - view_pixels));
    if (value > limit) return limit;
    return value < 0.0f ? 0.0f : value;
}

constexpr float kHalfCell = static_cast<float>(kCellSize) / 2.0f;

}  // namespace

std::pair<float, float> ComputeViewOrigin(const WorldState& world) {
    const float centre_x = world.local.drawn_x + kHalfCell - static_cast<float>(kMapViewCentreX);
    const float centre_y = world.local.drawn_y + kHalfCell - static_cast<float>(kMapViewCentreY);
    const auto [shake_x, shake_y] = GetScreenShakeOffset(world);
    // The shake is taken off after clamping, so it still moves the picture when the camera rests
    // at a map edge.
    return {ClampCamera(centre_x, world.view->map_grid.width, kMapViewWidth) - static_cast<float>(shake_x),
            ClampCamera(centre_y, world.view->map_grid.height, kMapViewHeight) - static_cast<float>(shake_y)};
}

std::pair<std::int32_t, std::int32_t> CellToScreen(const WorldState& world, float x, float y) {
    const auto [origin_x, origin_y] = ComputeViewOrigin(world);
    return {Nearest(x * kCellSize + kMapViewX - origin_x + kHalfCell),
            Nearest(y * kCellSize + kMapViewY - origin_y + kHalfCell)};
}

bool ScreenToCell(const WorldState& world, std::int32_t screen_x, std::int32_t screen_y, std::int32_t& cell_x,
                  std::int32_t& cell_y) {
    if (screen_x < kMapViewX || screen_x > kMapViewX + kMapViewWidth - 1 || screen_y < kMapViewY ||
        screen_y > kMapViewY + kMapViewHeight - 1) {
        return false;
    }
    // This is the centre of cell 0, not its corner, hence the half cell added below. With 24-pixel
    // cells, 12 pixels left of it is still cell 0 and 13 pixels left is cell -1. Floor matters
    // there: a plain cast would round -1/24 up to 0.
    const auto [origin_x, origin_y] = CellToScreen(world, 0.0f, 0.0f);
    const float size = static_cast<float>(kCellSize);
    cell_x = static_cast<std::int32_t>(std::floor((static_cast<float>(screen_x - origin_x) + size / 2.0f) / size));
    cell_y = static_cast<std::int32_t>(std::floor((static_cast<float>(screen_y - origin_y) + size / 2.0f) / size));
    const MapGrid& grid = world.view->map_grid;
    return cell_x >= 0 && cell_y >= 0 && cell_x < grid.width && cell_y < grid.height;
}
