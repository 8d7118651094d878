/*
 * Works out the camera's whole-pixel place on one axis and, from that, which cells are on screen.
 */
#include "client/session/geometry/camera_cells.h"

#include <algorithm>

std::int32_t CameraPixelOfCell(std::int32_t cell, std::int32_t cells, std::int32_t view_pixels) {
    const std::int32_t centred = cell * kCellSize + kCellSize / 2 - view_pixels / 2;
    // std::clamp needs an upper bound not below 0, so a map shorter than the view gets 0.
    return std::clamp(centred, 0, std::max(0, cells * kCellSize - view_pixels));
}

std::pair<std::int32_t, std::int32_t> ViewCellsOfCell(std::int32_t cell, std::int32_t cells, std::int32_t view_pixels) {
    const std::int32_t camera = CameraPixelOfCell(cell, cells, view_pixels);
    return {camera / kCellSize, (camera + view_pixels + kCellSize - 1) / kCellSize};
}
