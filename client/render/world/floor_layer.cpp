#include "client/render/world/floor_layer.h"

#include <algorithm>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/tile_textures.h"
#include "client/render/world/map_tile_ids.h"
#include "client/session/world/view_geometry.h"
#include "common/nearest.h"

namespace {

constexpr SDL_Rect kView{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};
// The most cells a scene's floor spans: one before the view and up to two past its far edge, in each direction.
constexpr std::int32_t kSceneColumns = kMapViewWidth / kCellSize + 4;
constexpr std::int32_t kSceneRows = kMapViewHeight / kCellSize + 3;
// Cells kept beyond the scene on every side, so that a walk redraws the block once every few cells.
constexpr std::int32_t kMarginCells = 3;
constexpr std::int32_t kBlockColumns = kSceneColumns + 2 * kMarginCells;
constexpr std::int32_t kBlockRows = kSceneRows + 2 * kMarginCells;
constexpr int kMaxLayerScale = 4;

std::int32_t FloorDivide(std::int32_t value, std::int32_t divisor) {
    const std::int32_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

std::int32_t CeilDivide(std::int32_t value, std::int32_t divisor) {
    return -FloorDivide(-value, divisor);
}

std::uint32_t PackColour(SDL_Color colour) {
    return (std::uint32_t{colour.a} << 24) | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) |
           colour.b;
}

// The bound target and how the scene draws into it, as far as the layer can stand in for tile-by-tile drawing.
struct TargetState {
    SDL_Texture* target = nullptr;
    int width = 0;  // in target pixels
    int height = 0;
    int scale = 0;  // target pixels per logical pixel
    float scale_x = 1.0f;
    float scale_y = 1.0f;
};

// Only a render target drawn at a whole scale from its top-left corner: there the layer's pixels line up with the
// target's.
bool ReadTargetState(SDL_Renderer* renderer, TargetState& state) {
    state.target = SDL_GetRenderTarget(renderer);
    if (state.target == nullptr || SDL_QueryTexture(state.target, nullptr, nullptr, &state.width, &state.height) != 0) {
        return false;
    }
    SDL_RenderGetScale(renderer, &state.scale_x, &state.scale_y);
    const auto scale = static_cast<int>(state.scale_x);
    if (state.scale_x != state.scale_y || static_cast<float>(scale) != state.scale_x || scale < 1 ||
        scale > kMaxLayerScale) {
        return false;
    }
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    state.scale = scale;
    return viewport.x == 0 && viewport.y == 0;
}

// One scene's floor: its cells, the textures asked for them (row-major), and where cell (0, 0) would lie on the
// screen if every cell moved with the camera by whole pixels.
struct FloorScene {
    const FloorCells& cells;
    const std::vector<SDL_Texture*>& textures;
    std::int32_t columns = 0;
    std::int32_t shift_x = 0;
    std::int32_t shift_y = 0;

    SDL_Texture* At(std::int32_t col, std::int32_t row) const {
        return textures[static_cast<std::size_t>(row - cells.row_start) * columns + (col - cells.col_start)];
    }
};

bool Visible(const SDL_Rect& rect) {
    return SDL_HasIntersection(&rect, &kView) == SDL_TRUE;
}

// Whether SDL draws this texture into a cell the same way wherever the cell lies: unscaled copies and exact
// doublings (at an even scale, where every clip edge falls on a whole source texel) always; halvings only where
// the whole cell lies inside the target, since SDL samples a scaled copy that leaves the target differently.
bool DrawsAnywhereAlike(SDL_Texture* texture, const SDL_Rect& rect, const TargetState& target) {
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width != height) return false;
    const int side = kCellSize * target.scale;
    if (width == side) return true;
    if (2 * width == side) return target.scale % 2 == 0;
    if (width != 2 * side) return false;
    const int s = target.scale;
    return rect.x >= 0 && rect.y >= 0 && (rect.x + rect.w) * s <= target.width &&
           (rect.y + rect.h) * s <= target.height;
}

// The block's picture shows this scene's floor when every tile that the scene or the block shows in the view lies
// at the same place in both and draws alike there, and every map cell the block shows in the view is one of the
// scene's. Rounding half away from zero can put a tile a pixel off the others at a camera on a half pixel.
bool ShiftedCopyIsExact(FloorScene& scene, const MapGrid& grid, const TargetState& target) {
    const FloorCells& c = scene.cells;
    if (c.col_start >= c.last_col || c.row_start >= c.last_row) return false;
    const SDL_Rect reference = GetMapCellRect(c.origin_x, c.origin_y, c.last_col - 1, c.last_row - 1);
    scene.shift_x = reference.x - (c.last_col - 1) * kCellSize;
    scene.shift_y = reference.y - (c.last_row - 1) * kCellSize;
    for (std::int32_t row = c.row_start; row < c.last_row; ++row) {
        for (std::int32_t col = c.col_start; col < c.last_col; ++col) {
            SDL_Texture* texture = scene.At(col, row);
            if (texture == nullptr) continue;
            const SDL_Rect drawn = GetMapCellRect(c.origin_x, c.origin_y, col, row);
            const SDL_Rect shifted{col * kCellSize + scene.shift_x, row * kCellSize + scene.shift_y, kCellSize,
                                   kCellSize};
            if (!Visible(drawn) && !Visible(shifted)) continue;
            if (drawn.x != shifted.x || drawn.y != shifted.y || !DrawsAnywhereAlike(texture, drawn, target)) {
                return false;
            }
        }
    }
    const auto covered = [](std::int32_t shift, std::int32_t view_start, std::int32_t view_size, std::int32_t cells,
                            std::int32_t start, std::int32_t last) {
        const std::int32_t first_shown = std::max(0, FloorDivide(view_start - kCellSize - shift, kCellSize) + 1);
        const std::int32_t end_shown = std::min(cells, CeilDivide(view_start + view_size - shift, kCellSize));
        return first_shown >= end_shown || (first_shown >= start && end_shown <= last);
    };
    return covered(scene.shift_x, kMapViewX, kMapViewWidth, grid.width, c.col_start, c.last_col) &&
           covered(scene.shift_y, kMapViewY, kMapViewHeight, grid.height, c.row_start, c.last_row);
}

// The top-left corner of a block whose first cell is (first_col, first_row), on the screen in logical pixels.
SDL_Point BlockCorner(std::int32_t first_col, std::int32_t first_row, const FloorScene& scene) {
    return {first_col * kCellSize + scene.shift_x, first_row * kCellSize + scene.shift_y};
}

// A block there holds every cell of the scene and covers the whole view.
bool BlockHoldsScene(std::int32_t first_col, std::int32_t first_row, const FloorScene& scene) {
    const FloorCells& c = scene.cells;
    const SDL_Point corner = BlockCorner(first_col, first_row, scene);
    return c.col_start >= first_col && c.last_col <= first_col + kBlockColumns && c.row_start >= first_row &&
           c.last_row <= first_row + kBlockRows && corner.x <= kMapViewX && corner.y <= kMapViewY &&
           corner.x + kBlockColumns * kCellSize >= kMapViewX + kMapViewWidth &&
           corner.y + kBlockRows * kCellSize >= kMapViewY + kMapViewHeight;
}

SDL_Texture*& BlockCell(FloorLayerPicture& layer, std::int32_t col, std::int32_t row) {
    return layer.cells[static_cast<std::size_t>(row - layer.first_row) * kBlockColumns + (col - layer.first_col)];
}

bool LayerShowsScene(FloorLayerPicture& layer, const FloorScene& scene, const WorldState& world, SDL_Renderer* renderer,
                     int scale, std::uint32_t background) {
    const MapGrid& grid = world.view->map_grid;
    if (!layer.drawn || layer.texture == nullptr || layer.renderer != renderer || layer.scale != scale ||
        layer.background != background || layer.map_width != grid.width || layer.map_height != grid.height ||
        layer.tiles_stamp != world.view->textures.floor_tiles_stamp ||
        !BlockHoldsScene(layer.first_col, layer.first_row, scene)) {
        return false;
    }
    const FloorCells& c = scene.cells;
    for (std::int32_t row = c.row_start; row < c.last_row; ++row) {
        for (std::int32_t col = c.col_start; col < c.last_col; ++col) {
            if (BlockCell(layer, col, row) != scene.At(col, row)) return false;
        }
    }
    return true;
}

bool MakeLayerTexture(FloorLayerPicture& layer, SDL_Renderer* renderer, int scale) {
    if (layer.texture != nullptr && layer.renderer == renderer && layer.scale == scale) return true;
    DestroyTexture(layer.texture);
    layer.renderer = renderer;
    layer.scale = scale;
    layer.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      kBlockColumns * kCellSize * scale, kBlockRows * kCellSize * scale);
    layer.drawn = false;
    if (layer.texture == nullptr) return false;
    SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
    layer.cells.assign(static_cast<std::size_t>(kBlockColumns) * kBlockRows, nullptr);
    return true;
}

// The block around this scene's cells, drawn as the scene would draw them over the cleared colour. Cells beyond
// the scene take only textures that already exist, as they are, so that drawing the block makes and refills
// nothing the scene would not: a texture made or refilled later changes the stamp and draws the block again.
bool DrawLayer(FloorLayerPicture& layer, const FloorScene& scene, WorldState& world, SDL_Renderer* renderer,
               const TargetState& target, SDL_Color background) {
    layer.drawn = false;
    const FloorCells& c = scene.cells;
    const std::int32_t first_col = c.col_start - kMarginCells;
    const std::int32_t first_row = c.row_start - kMarginCells;
    if (!BlockHoldsScene(first_col, first_row, scene) || !MakeLayerTexture(layer, renderer, target.scale)) {
        return false;
    }
    if (SDL_SetRenderTarget(renderer, layer.texture) != 0) {
        SDL_SetRenderTarget(renderer, target.target);
        SDL_RenderSetScale(renderer, target.scale_x, target.scale_y);
        SDL_RenderSetClipRect(renderer, &kView);
        return false;
    }
    layer.first_col = first_col;
    layer.first_row = first_row;
    SDL_RenderSetScale(renderer, static_cast<float>(target.scale), static_cast<float>(target.scale));
    SDL_Color previous{};
    SDL_GetRenderDrawColor(renderer, &previous.r, &previous.g, &previous.b, &previous.a);
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer);

    const MapGrid& grid = world.view->map_grid;
    const WorldView& view = *world.view;
    for (std::int32_t row = layer.first_row; row < layer.first_row + kBlockRows; ++row) {
        for (std::int32_t col = layer.first_col; col < layer.first_col + kBlockColumns; ++col) {
            SDL_Texture*& drawn = BlockCell(layer, col, row);
            drawn = nullptr;
            if (col < 0 || row < 0 || col >= grid.width || row >= grid.height) continue;
            if (col >= c.col_start && col < c.last_col && row >= c.row_start && row < c.last_row) {
                drawn = scene.At(col, row);
            } else {
                int no_creation = 0;
                const MapCell& cell = grid.cells[static_cast<std::size_t>(row) * grid.width + col];
                drawn = GetMapTileTexture(world, renderer, false, GetFloorTileId(view, cell.tile), &no_creation);
            }
            if (drawn == nullptr) continue;
            const SDL_Rect place{(col - layer.first_col) * kCellSize, (row - layer.first_row) * kCellSize, kCellSize,
                                 kCellSize};
            SDL_RenderCopy(renderer, drawn, nullptr, &place);
        }
    }
    SDL_SetRenderDrawColor(renderer, previous.r, previous.g, previous.b, previous.a);
    SDL_SetRenderTarget(renderer, target.target);
    SDL_RenderSetScale(renderer, target.scale_x, target.scale_y);
    SDL_RenderSetClipRect(renderer, &kView);
    layer.background = PackColour(background);
    layer.map_width = grid.width;
    layer.map_height = grid.height;
    layer.tiles_stamp = view.textures.floor_tiles_stamp;
    layer.drawn = true;
    return true;
}

void DrawTiles(SDL_Renderer* renderer, const FloorScene& scene) {
    const FloorCells& c = scene.cells;
    for (std::int32_t row = c.row_start; row < c.last_row; ++row) {
        for (std::int32_t col = c.col_start; col < c.last_col; ++col) {
            SDL_Texture* texture = scene.At(col, row);
            if (texture == nullptr) continue;
            const SDL_Rect place = GetMapCellRect(c.origin_x, c.origin_y, col, row);
            SDL_RenderCopy(renderer, texture, nullptr, &place);
        }
    }
}

// Shows the view's part of the block when it shows this scene's floor, after drawing it again where needed and
// `may_redraw`.
bool DrawFromLayer(WorldState& world, SDL_Renderer* renderer, FloorScene& scene, SDL_Color background,
                   bool may_redraw) {
    TargetState target;
    const MapGrid& grid = world.view->map_grid;
    if (!ReadTargetState(renderer, target) || !ShiftedCopyIsExact(scene, grid, target)) return false;
    FloorLayerPicture& layer = world.view->textures.floor_layer;
    if (!LayerShowsScene(layer, scene, world, renderer, target.scale, PackColour(background))) {
        if (!may_redraw || !DrawLayer(layer, scene, world, renderer, target, background)) return false;
    }
    const SDL_Point corner = BlockCorner(layer.first_col, layer.first_row, scene);
    const int s = target.scale;
    const SDL_Rect from{(kMapViewX - corner.x) * s, (kMapViewY - corner.y) * s, kMapViewWidth * s, kMapViewHeight * s};
    return SDL_RenderCopy(renderer, layer.texture, &from, &kView) == 0;
}

}  // namespace

SDL_Rect GetMapCellRect(float origin_x, float origin_y, std::int32_t col, std::int32_t row) {
    return {Nearest(static_cast<double>(col) * kCellSize + kMapViewX - origin_x),
            Nearest(static_cast<double>(row) * kCellSize + kMapViewY - origin_y), kCellSize, kCellSize};
}

void DrawMapFloor(WorldState& world, SDL_Renderer* renderer, const FloorCells& cells, const SDL_Color* cleared) {
    // Kept for the run so that its capacity is reused scene after scene.
    static thread_local std::vector<SDL_Texture*> textures;
    const MapGrid& grid = world.view->map_grid;
    const WorldView& view = *world.view;
    const std::uint64_t stamp_before = view.textures.floor_tiles_stamp;
    textures.clear();
    for (std::int32_t row = cells.row_start; row < cells.last_row; ++row) {
        for (std::int32_t col = cells.col_start; col < cells.last_col; ++col) {
            const MapCell& cell = grid.cells[static_cast<std::size_t>(row) * grid.width + col];
            textures.push_back(GetMapTileTexture(world, renderer, false, GetFloorTileId(view, cell.tile)));
        }
    }
    FloorScene scene{cells, textures, std::max(0, cells.last_col - cells.col_start)};
    // A frame that made or refilled floor textures (the first after a reload makes them all) draws tile by tile
    // and leaves drawing the block again to a later frame, so that the two costs never fall on one frame.
    const bool textures_changed = view.textures.floor_tiles_stamp != stamp_before;
    if (cleared != nullptr && DrawFromLayer(world, renderer, scene, *cleared, !textures_changed)) return;
    DrawTiles(renderer, scene);
}

bool PrepareFloorLayer(WorldState& world, SDL_Renderer* renderer, int scale) {
    return world.view != nullptr && renderer != nullptr && scale >= 1 &&
           MakeLayerTexture(world.view->textures.floor_layer, renderer, scale);
}

void ForgetFloorLayer(WorldState& world) {
    if (world.view != nullptr) world.view->textures.floor_layer.drawn = false;
}
