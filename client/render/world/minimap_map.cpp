/*
 * Draws the map part of the minimap, either the whole map squeezed into a rectangle or a zoomed
 * piece centred on the local player, with markers on top. The whole map is kept as a texture until
 * the renderer, map or size changes. ComposeWholeMap builds it quickly on the CPU from an atlas of
 * scaled tiles; when it declines, PaintWholeMap draws the same cells one copy at a time, so both
 * must keep the same order of floor and objects. The zoomed map is drawn anew on each call.
 */
#include "client/render/world/minimap_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/tile_textures.h"
#include "client/render/world/map_tile_ids.h"
#include "client/session/walking/local_walking.h"

namespace {

// Warp cells come from the server unchecked; beyond this distance every cell lands outside any picture anyway,
// and the arithmetic below stays far from overflow.
constexpr std::int32_t kFarCell = 1 << 20;

// The same colour as kBackgroundArgb below; the two must change together, as one is used for
// renderer fills and the other for the picture composed in memory.
constexpr SDL_Color kBackground{7, 6, 5, 255};
constexpr std::uint32_t kBackgroundArgb = 0xFF070605u;
// Side limit of the atlas of scaled tiles that the whole-map picture is laid from.
constexpr int kAtlasSide = 2048;
// Rings change alpha at each step, so a full blink takes 360 ms.
constexpr std::uint64_t kBlinkStepMs = 180;

struct MarkerColours {
    SDL_Color inner;
    SDL_Color outer;  // a blinking outer ring takes its alpha from the clock
};

// Colours for one of the two map modes. The outer alphas of 0 for characters and the local player
// are not used, since ForEachMarker passes the blinking alpha for them; a warp's ring keeps its
// own.
struct MarkerStyle {
    MarkerColours warp;
    MarkerColours character;
    MarkerColours local;
    std::uint8_t dim_alpha;  // the blinking ring's alpha on even blink steps
    bool whole;
};

constexpr MarkerStyle kWholeMarkers{{{170, 65, 238, 255}, {235, 175, 255, 230}},
                                    {{35, 230, 82, 255}, {255, 197, 56, 0}},
                                    {{70, 255, 85, 255}, {255, 220, 72, 0}},
                                    120,
                                    true};
constexpr MarkerStyle kZoomedMarkers{{{166, 55, 230, 255}, {230, 165, 255, 235}},
                                     {{32, 220, 74, 255}, {255, 194, 52, 0}},
                                     {{70, 255, 85, 255}, {255, 220, 72, 0}},
                                     105,
                                     false};

// Two clamped cells differ by at most 2^21, and at the largest tile size of 24 that is about 50
// million pixels, which still fits an int.
std::int32_t NearCell(std::int32_t value) {
    return std::clamp(value, -kFarCell, kFarCell);
}

// Draws a tile or picture at reduced opacity. At 255 the texture's own blend mode is left to
// decide, so opaque floor tiles are copied without blending.
void CopyWithOpacity(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& destination, std::uint8_t opacity) {
    if (opacity == 255) {
        SDL_RenderCopy(renderer, texture, nullptr, &destination);
        return;
    }
    // The tile textures are shared with the scene, so the modulation goes back at once; an opaque floor tile does
    // not blend by itself.
    SDL_BlendMode blending = SDL_BLENDMODE_BLEND;
    // If the query fails, the variable keeps its preset value and the texture ends up in ordinary
    // blending.
    SDL_GetTextureBlendMode(texture, &blending);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, opacity);
    SDL_RenderCopy(renderer, texture, nullptr, &destination);
    // Back to exactly 255, because ComposeWholeMap refuses tiles whose alpha modulation is
    // anything else.
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, blending);
}

// Paints a small mark five pixels wide and three high. The ring is translucent, so the caller must
// have set the renderer's draw blend mode to blending.
void DrawMarker(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, const MarkerColours& colours,
                std::uint8_t outer_alpha, bool whole) {
    const std::array<SDL_Point, 8> outer{{{x - 2, y},
                                          {x + 2, y},
                                          {x - 1, y - 1},
                                          {x, y - 1},
                                          {x + 1, y - 1},
                                          {x - 1, y + 1},
                                          {x, y + 1},
                                          {x + 1, y + 1}}};
    SDL_SetRenderDrawColor(renderer, colours.outer.r, colours.outer.g, colours.outer.b, outer_alpha);
    SDL_RenderDrawPoints(renderer, outer.data(), static_cast<int>(outer.size()));
    // The order matters: the whole map takes only the first three points, the middle row, while
    // the zoomed map also takes the points above and below, which cover part of the ring.
    const std::array<SDL_Point, 5> inner{{{x - 1, y}, {x, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
    SDL_SetRenderDrawColor(renderer, colours.inner.r, colours.inner.g, colours.inner.b, colours.inner.a);
    SDL_RenderDrawPoints(renderer, inner.data(), whole ? 3 : 5);
}

// Calls `place` with each marker's cell and colours: the warps (when shown), every character that is neither
// hidden nor half transparent, and the local character last, on top.
template <typename Place>
void ForEachMarker(const WorldState& world, const MarkerStyle& style, bool warps, std::uint8_t blink_alpha,
                   Place&& place) {
    if (warps) {
        for (const WarpEntry& warp : world.warps) {
            place(NearCell(warp.x), NearCell(warp.y), style.warp, style.warp.outer.a);
        }
    }
    for (const CharacterEntity& character : world.characters) {
        const std::uint8_t state = character.appearance.state;
        if (state == 2 || state == 5) continue;
        // Uses the cell in the record, without interpolation, so markers jump from cell to cell.
        place(NearCell(character.x), NearCell(character.y), style.character, blink_alpha);
    }
    place(NearCell(GetLocalCellX(world)), NearCell(GetLocalCellY(world)), style.local, blink_alpha);
}

// With the whole map's style, the alpha is 120 for clock values 0 to 179, 240 for 180 to 359, and
// so on. It comes from the world clock, so all blinking rings change together.
std::uint8_t BlinkAlpha(const WorldState& world, const MarkerStyle& style) {
    return (world.clock_ms / kBlinkStepMs) % 2 == 1 ? 240 : style.dim_alpha;
}

// Cell edges of the whole-map picture: cell i spans [edges[i], edges[i + 1]) before the one-pixel minimum.
std::vector<std::int32_t> ScaledEdges(std::int32_t cells, std::int32_t pixels) {
    std::vector<std::int32_t> edges(static_cast<std::size_t>(cells) + 1);
    for (std::int32_t i = 0; i <= cells; ++i) {
        // Multiplied in 64 bits, then divided, so that rounding never accumulates and the last
        // edge is exactly `pixels`. Three cells over 10 pixels give the edges 0, 3, 6 and 10.
        // `cells` must be at least 1.
        edges[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::int64_t{i} * pixels / cells);
    }
    return edges;
}

// The slow way to fill the picture: a renderer copy per cell into the target bound by the caller,
// who has also cleared it.
void PaintWholeMap(WorldState& world, SDL_Renderer* renderer, std::int32_t width, std::int32_t height) {
    const WorldView& view = *world.view;
    const MapGrid& grid = view.map_grid;
    const std::vector<std::int32_t> xs = ScaledEdges(grid.width, width);
    const std::vector<std::int32_t> ys = ScaledEdges(grid.height, height);
    // With more cells than pixels some cells have no width, so each gets at least one pixel. For
    // 200 cells over 100 pixels, cells 0 and 1 both land on pixel 0, and the later one wins.
    const auto cell_rect = [&](std::int32_t c, std::int32_t r) {
        const std::size_t ci = static_cast<std::size_t>(c);
        const std::size_t ri = static_cast<std::size_t>(r);
        return SDL_Rect{xs[ci], ys[ri], std::max(1, xs[ci + 1] - xs[ci]), std::max(1, ys[ri + 1] - ys[ri])};
    };

    // All floor comes before any object, because objects rise into the cells above, whose floor
    // would otherwise cover them.
    for (std::int32_t r = 0; r < grid.height; ++r) {
        for (std::int32_t c = 0; c < grid.width; ++c) {
            const MapCell& cell = grid.cells[static_cast<std::size_t>(r) * grid.width + c];
            SDL_Texture* tile = GetMapTileTexture(world, renderer, false, GetFloorTileId(view, cell.tile));
            if (tile == nullptr) continue;
            const SDL_Rect destination = cell_rect(c, r);
            SDL_RenderCopy(renderer, tile, nullptr, &destination);
        }
    }
    for (std::int32_t r = 0; r < grid.height; ++r) {
        for (std::int32_t c = 0; c < grid.width; ++c) {
            const std::uint16_t object = grid.cells[static_cast<std::size_t>(r) * grid.width + c].object;
            if (object == 0) continue;
            const ObjectColumn column = GetObjectColumn(view, object);
            // Stops at the map's top row: cell_rect looks up the edges by row, and a negative row
            // would read outside them.
            for (std::size_t j = 0; j < column.count && static_cast<std::int64_t>(j) <= r; ++j) {
                const std::uint64_t id = GetObjectColumnTile(column, j);
                if (id == 0) continue;
                SDL_Texture* tile = GetMapTileTexture(world, renderer, true, id);
                if (tile == nullptr) continue;
                const SDL_Rect destination = cell_rect(c, r - static_cast<std::int32_t>(j));
                SDL_RenderCopy(renderer, tile, nullptr, &destination);
            }
        }
    }
}

// Floor and object tiles of the whole-map picture, each looked up once per distinct number.
struct PictureTiles {
    // Distinct textures, borrowed from the tile lookup; nothing here destroys them.
    std::vector<SDL_Texture*> textures;
    std::vector<std::int32_t> floor_slot;  // by floor number: index into textures, -1 for none
    struct Piece {
        std::int32_t rise;  // rows above the object's cell
        std::int32_t slot;
    };
    std::vector<Piece> pieces;
    std::vector<std::pair<std::int32_t, std::int32_t>> object_pieces;  // by object number: [begin, end) of pieces
};

// Resolves every number the map uses before anything is laid, so the passes over the cells need
// only table reads.
PictureTiles LookUpPictureTiles(WorldState& world, SDL_Renderer* renderer) {
    const WorldView& view = *world.view;
    const MapGrid& grid = view.map_grid;
    // One entry for every 16-bit number, so a cell's number can index the tables directly.
    constexpr std::size_t kNumbers = std::size_t{1} << 16;
    // Differs from -1, which means looked up without a texture; a number that has none is
    // therefore not looked up again for each cell.
    constexpr std::int32_t kUnseen = -2;
    PictureTiles tiles;
    // Numbers that lead to the same texture share a slot, which keeps the atlas small.
    std::unordered_map<SDL_Texture*, std::int32_t> slots;
    const auto slot_of = [&](SDL_Texture* texture) {
        if (texture == nullptr) return -1;
        const auto [at, added] = slots.emplace(texture, static_cast<std::int32_t>(tiles.textures.size()));
        if (added) tiles.textures.push_back(texture);
        return at->second;
    };
    tiles.floor_slot.assign(kNumbers, kUnseen);
    tiles.object_pieces.assign(kNumbers, {kUnseen, kUnseen});
    for (const MapCell& cell : grid.cells) {
        std::int32_t& floor = tiles.floor_slot[cell.tile];
        if (floor == kUnseen)
            floor = slot_of(GetMapTileTexture(world, renderer, false, GetFloorTileId(view, cell.tile)));
    }
    for (const MapCell& cell : grid.cells) {
        auto& range = tiles.object_pieces[cell.object];
        if (cell.object == 0 || range.first != kUnseen) continue;
        // Pieces of one object lie next to each other. Tiles 5, 0, 7 give two pieces with rises 0
        // and 2, provided both have textures. An object without any gets an empty range, which
        // still marks it as seen.
        range.first = static_cast<std::int32_t>(tiles.pieces.size());
        const ObjectColumn column = GetObjectColumn(view, cell.object);
        for (std::size_t j = 0; j < column.count; ++j) {
            const std::uint64_t id = GetObjectColumnTile(column, j);
            if (id == 0) continue;
            const std::int32_t slot = slot_of(GetMapTileTexture(world, renderer, true, id));
            // Pushed with growing rise; the laying loop relies on this to stop at the first piece
            // above the map.
            if (slot >= 0) tiles.pieces.push_back({static_cast<std::int32_t>(j), slot});
        }
        range.second = static_cast<std::int32_t>(tiles.pieces.size());
    }
    return tiles;
}

// Paints the whole-map picture into `pixels` without a copy per cell: the renderer draws each tile once at each
// cell size of the picture into an atlas, which is read back, so every sample is the one a copy per cell takes;
// the cells are then laid in the same order on the CPU. That gives the same pixels only while every read-back
// texel of a blended tile is opaque or clear (blending onto an opaque picture then either replaces or keeps), so
// false for a partly transparent texel, a tile with another blend mode or modulation, or an atlas the renderer
// cannot make or read: the caller then draws copy by copy.
bool ComposeWholeMap(WorldState& world, SDL_Renderer* renderer, std::int32_t width, std::int32_t height,
                     std::vector<std::uint32_t>& pixels) {
    const MapGrid& grid = world.view->map_grid;
    const std::vector<std::int32_t> xs = ScaledEdges(grid.width, width);
    const std::vector<std::int32_t> ys = ScaledEdges(grid.height, height);
    // Cell sides: two distinct values at most along each axis, by the scaling.
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
    // Gives the index of a side length, adding it on first sight. Three cells over 10 pixels have
    // widths 3, 3 and 4, so `widths` becomes {3, 4} and the columns get the indices 0, 0 and 1.
    const auto side_index = [](std::vector<std::int32_t>& sides, std::int32_t side) {
        auto at = std::find(sides.begin(), sides.end(), side);
        if (at == sides.end()) at = sides.insert(sides.end(), side);
        return static_cast<std::size_t>(at - sides.begin());
    };
    std::vector<std::size_t> column_side(static_cast<std::size_t>(grid.width));
    std::vector<std::size_t> row_side(static_cast<std::size_t>(grid.height));
    for (std::size_t c = 0; c < column_side.size(); ++c)
        column_side[c] = side_index(widths, std::max(1, xs[c + 1] - xs[c]));
    for (std::size_t r = 0; r < row_side.size(); ++r) row_side[r] = side_index(heights, std::max(1, ys[r + 1] - ys[r]));

    const PictureTiles tiles = LookUpPictureTiles(world, renderer);
    std::vector<std::uint8_t> opaque_copy(tiles.textures.size());  // drawn without blending: every texel replaces
    for (std::size_t t = 0; t < tiles.textures.size(); ++t) {
        // Starts out as a mode the test below rejects.
        SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
        Uint8 alpha = 0, r = 0, g = 0, b = 0;
        if (SDL_GetTextureBlendMode(tiles.textures[t], &mode) != 0 ||
            SDL_GetTextureAlphaMod(tiles.textures[t], &alpha) != 0 ||
            SDL_GetTextureColorMod(tiles.textures[t], &r, &g, &b) != 0 || alpha != 255 || r != 255 || g != 255 ||
            b != 255 || (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE)) {
            return false;
        }
        opaque_copy[t] = mode == SDL_BLENDMODE_NONE;
    }

    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBackgroundArgb);
    // No tile has a texture, so the plain background is the finished picture.
    if (tiles.textures.empty()) return true;

    // The atlas: one slot of the largest cell size per tile and cell size, in rows within its side limit.
    const std::int32_t slot_width = *std::max_element(widths.begin(), widths.end());
    const std::int32_t slot_height = *std::max_element(heights.begin(), heights.end());
    // A variant is one tile at one cell size, numbered tile * sizes + height index * widths.size()
    // + width index. With two widths and two heights, variant 11 is tile 2 at the second width and
    // second height.
    const std::size_t sizes = widths.size() * heights.size();
    const std::size_t variants = tiles.textures.size() * sizes;
    // Checked before the division below, so that at least one slot fits in a row.
    if (slot_width > kAtlasSide || slot_height > kAtlasSide) return false;
    // With slots 5 pixels wide, 409 fit in a row of 2048, and 1000 variants need (1000 + 408) /
    // 409 = 3 rows.
    const std::size_t per_row = std::min<std::size_t>(variants, static_cast<std::size_t>(kAtlasSide / slot_width));
    const std::size_t atlas_rows = (variants + per_row - 1) / per_row;
    if (atlas_rows * static_cast<std::size_t>(slot_height) > static_cast<std::size_t>(kAtlasSide)) return false;
    const int atlas_width = static_cast<int>(per_row) * slot_width;
    const int atlas_height = static_cast<int>(atlas_rows) * slot_height;
    // Slots are filled from left to right, then downwards: at 409 slots a row, variant 410 sits in
    // the second column of the second row.
    const auto variant_origin = [&](std::size_t v) {
        return SDL_Point{static_cast<int>(v % per_row) * slot_width, static_cast<int>(v / per_row) * slot_height};
    };

    SDL_Texture* atlas =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, atlas_width, atlas_height);
    if (atlas == nullptr) return false;
    // Remembered so that the caller's target can be bound again after the atlas is read.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    std::vector<std::uint32_t> atlas_pixels(static_cast<std::size_t>(atlas_width) * atlas_height);
    bool read = SDL_SetRenderTarget(renderer, atlas) == 0;
    if (read) {
        SDL_RenderSetClipRect(renderer, nullptr);
        // Cleared to fully transparent, so a blended tile leaves its own alpha in the atlas: clear
        // texels stay at 0 and opaque ones keep their colour.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        for (std::size_t v = 0; v < variants; ++v) {
            const SDL_Point origin = variant_origin(v);
            const std::size_t size = v % sizes;
            // A variant smaller than the slot fills only its top-left part, and the later loops
            // read no further than the variant's own size.
            const SDL_Rect destination{origin.x, origin.y, widths[size % widths.size()], heights[size / widths.size()]};
            SDL_RenderCopy(renderer, tiles.textures[v / sizes], nullptr, &destination);
        }
        // Must come before the target is switched back, since SDL reads from the one currently
        // bound. The pitch is in bytes, four to a pixel.
        read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, atlas_pixels.data(),
                                    atlas_width * 4) == 0;
        // Restored whether or not the read worked; when binding the atlas failed there is nothing
        // to restore.
        SDL_SetRenderTarget(renderer, previous);
    }
    SDL_DestroyTexture(atlas);
    if (!read) return false;
    for (std::size_t v = 0; v < variants; ++v) {
        // Tiles without blending replace whatever lies below, whatever their alpha, so they need
        // no test.
        if (opaque_copy[v / sizes]) continue;
        const SDL_Point origin = variant_origin(v);
        const std::size_t size = v % sizes;
        for (int y = 0; y < heights[size / widths.size()]; ++y) {
            const std::uint32_t* line = &atlas_pixels[static_cast<std::size_t>(origin.y + y) * atlas_width + origin.x];
            for (int x = 0; x < widths[size % widths.size()]; ++x) {
                const std::uint32_t alpha = line[x] >> 24;
                // A single half-clear texel, say with alpha 128, would have to be mixed with what
                // lies below, so the whole attempt is given up.
                if (alpha != 0 && alpha != 255) return false;
            }
        }
    }

    // Where each tile's copy at each cell size starts in the atlas, and whether its clear texels replace too.
    std::vector<std::size_t> variant_start(variants);
    for (std::size_t v = 0; v < variants; ++v) {
        const SDL_Point origin = variant_origin(v);
        variant_start[v] = static_cast<std::size_t>(origin.y) * atlas_width + static_cast<std::size_t>(origin.x);
    }
    // Copies one tile variant to a cell of the picture. The variant follows from the cell's column
    // and row sizes, so a piece raised to another row takes that row's height.
    const auto lay = [&](std::int32_t slot, std::size_t c, std::size_t r) {
        const std::size_t t = static_cast<std::size_t>(slot);
        const std::uint32_t* from =
            &atlas_pixels[variant_start[t * sizes + row_side[r] * widths.size() + column_side[c]]];
        std::uint32_t* to = &pixels[static_cast<std::size_t>(ys[r]) * width + xs[c]];
        // A cell always starts inside the picture, so at least one pixel is laid; the limits keep
        // the copy from running past its edges.
        const int x_end = std::min(widths[column_side[c]], width - xs[c]);
        const int y_end = std::min(heights[row_side[r]], height - ys[r]);
        const bool replace = opaque_copy[t] != 0;
        // Both pointers advance by whole rows counted in pixels, one by the atlas width and the
        // other by the picture width.
        for (int y = 0; y < y_end; ++y, from += atlas_width, to += width) {
            for (int x = 0; x < x_end; ++x) {
                // A clear texel of a blended tile leaves the floor or object already there.
                if (replace || from[x] >> 24 != 0) to[x] = from[x];
            }
        }
    };
    const std::size_t columns = static_cast<std::size_t>(grid.width);
    // Floor first, then objects by row and column, exactly as in PaintWholeMap; where cells
    // overlap, the last one laid decides the pixel.
    for (std::size_t r = 0; r < row_side.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::int32_t slot = tiles.floor_slot[grid.cells[r * columns + c].tile];
            if (slot >= 0) lay(slot, c, r);
        }
    }
    for (std::size_t r = 0; r < row_side.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::uint16_t object = grid.cells[r * columns + c].object;
            if (object == 0) continue;
            const auto [begin, end] = tiles.object_pieces[object];
            for (std::int32_t k = begin; k < end; ++k) {
                const PictureTiles::Piece piece = tiles.pieces[static_cast<std::size_t>(k)];
                // Rises only grow within an object, so the rest would lie above the map too. In
                // row 1, rises 0, 1 and 3 lay two pieces and stop.
                if (piece.rise > static_cast<std::int32_t>(r)) break;
                lay(piece.slot, c, r - static_cast<std::size_t>(piece.rise));
            }
        }
    }
    return true;
}

// The kept whole-map picture when it was drawn for this renderer, map and size; else a new one. None when SDL
// cannot make the target or switch to it: the next frame tries again.
SDL_Texture* GetWholeMapTexture(WorldState& world, SDL_Renderer* renderer, std::int32_t width, std::int32_t height) {
    MinimapPicture& kept = world.view->textures.minimap;
    const MapGrid& grid = world.view->map_grid;
    // The revision is part of the test because another map can have the same width and height.
    if (kept.texture != nullptr && kept.renderer == renderer && kept.map_width == grid.width &&
        kept.map_height == grid.height && kept.width == width && kept.height == height &&
        kept.map_revision == world.map_revision) {
        return kept.texture;
    }
    // The old texture goes and the record is cleared before the new one is made, so a failure
    // further down leaves no pointer to a destroyed texture.
    DestroyTexture(kept.texture);
    kept = MinimapPicture{};

    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<std::uint32_t> pixels;
    // The picture's texture is filled straight from memory; if composing or uploading fails, the
    // other branch draws it through the renderer.
    if (ComposeWholeMap(world, renderer, width, height, pixels) &&
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4) == 0) {
        // Leaves the same draw colour behind as the other branch, since composing may have set
        // another.
        SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    } else {
        // Saved because the caller may itself be drawing into a texture.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, texture) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        // A clip left on this target would cut both the clear and the tiles.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        SDL_RenderClear(renderer);
        PaintWholeMap(world, renderer, width, height);
        SDL_SetRenderTarget(renderer, previous);
    }
    // Recorded only once the picture is complete; from here the world's textures own it, and the
    // early return above hands it out again.
    kept = {texture, renderer, grid.width, grid.height, width, height, world.map_revision};
    return texture;
}

// The picture is made at the size of the rectangle, so it is copied pixel for pixel. Markers are
// drawn on top each time and are not part of the kept picture, so they can move and blink without
// a redraw.
void DrawWholeMap(WorldState& world, SDL_Renderer* renderer, const SDL_Rect& rect, std::uint8_t opacity, bool warps) {
    SDL_Texture* picture = GetWholeMapTexture(world, renderer, rect.w, rect.h);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (picture != nullptr && opacity == 255) {
        // Every texel of the picture is opaque, so at full opacity it covers the background fill, and a copy
        // without blending gives the same pixels at a fraction of the cost; the view covers most of the screen.
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, picture, nullptr, &rect);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    } else {
        // Also the way out when no picture could be made: the background and the markers are still
        // drawn.
        FillRect(renderer, rect, {kBackground.r, kBackground.g, kBackground.b, opacity});
        if (picture != nullptr) CopyWithOpacity(renderer, picture, rect, opacity);
    }

    const MapGrid& grid = world.view->map_grid;
    ForEachMarker(world, kWholeMarkers, warps, BlinkAlpha(world, kWholeMarkers),
                  [&](std::int32_t x, std::int32_t y, const MarkerColours& colours, std::uint8_t outer_alpha) {
                      const SDL_Point point = GetWholeMapPoint(rect, grid.width, grid.height, x, y);
                      DrawMarker(renderer, point.x, point.y, colours, outer_alpha, true);
                  });
}

// Keeps the local player's cell in the middle of the rectangle and draws the cells around it
// straight to the screen. Tiles at the border are cut by the clip rectangle, which is still set on
// return and is removed by DrawMinimapMap.
void DrawZoomedMap(WorldState& world, SDL_Renderer* renderer, const SDL_Rect& rect, std::int32_t zoom_percent,
                   std::uint8_t opacity, bool warps) {
    const WorldView& view = *world.view;
    const MapGrid& grid = view.map_grid;
    const std::int64_t tile = GetMinimapTileSize(zoom_percent);
    const std::int64_t centre_x = rect.x + rect.w / 2;
    const std::int64_t centre_y = rect.y + rect.h / 2;
    const std::int64_t columns = rect.w / tile;
    const std::int64_t rows = rect.h / tile;
    const std::int64_t local_x = NearCell(GetLocalCellX(world));
    const std::int64_t local_y = NearCell(GetLocalCellY(world));
    // Three cells more than fit, spread around the centre: a rectangle 240 wide with tiles of 24
    // fits 10 columns, so drawing runs from local_x - 6 to local_x + 6.
    const std::int64_t first_column = local_x - (columns + 3) / 2;
    const std::int64_t first_row = local_y - (rows + 3) / 2;
    // Clamped to the map. With the player far outside it, the begin lies past the end and the
    // loops do nothing.
    const std::int64_t column_begin = std::max<std::int64_t>(first_column, 0);
    const std::int64_t column_end = std::min<std::int64_t>(first_column + columns + 3, grid.width);
    // Centres the local cell on the rectangle's middle: with tiles of 24, the cell two to the
    // right starts at centre_x + 48 - 12.
    const auto square = [&](std::int64_t column, std::int64_t row) {
        return SDL_Rect{static_cast<int>(tile * (column - local_x) - tile / 2 + centre_x),
                        static_cast<int>(tile * (row - local_y) - tile / 2 + centre_y), static_cast<int>(tile),
                        static_cast<int>(tile)};
    };

    // The background is filled before and again after the clip is set, as the picture has always been drawn.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Color background{kBackground.r, kBackground.g, kBackground.b, opacity};
    FillRect(renderer, rect, background);
    SDL_RenderSetClipRect(renderer, &rect);
    // When translucent, the two fills add up: at opacity 128 they hide about three quarters of
    // what lies behind instead of half, so dropping one would change the look.
    FillRect(renderer, rect, background);
    // One budget for all tile lookups of this call, floor and objects together, with the floor
    // drawing on it first.
    int budget = kMinimapTileBudget;

    const std::int64_t floor_end = std::min<std::int64_t>(first_row + rows + 3, grid.height);
    for (std::int64_t row = std::max<std::int64_t>(first_row, 0); row < floor_end; ++row) {
        for (std::int64_t column = column_begin; column < column_end; ++column) {
            const MapCell& cell = grid.cells[static_cast<std::size_t>(row * grid.width + column)];
            const SDL_Rect destination = square(column, row);
            SDL_Texture* texture = GetMapTileTexture(world, renderer, false, GetFloorTileId(view, cell.tile), &budget);
            if (texture != nullptr) {
                CopyWithOpacity(renderer, texture, destination, opacity);
                continue;
            }
            // Without a texture, the cell gets a flat greenish colour that varies a little with
            // its numbers, so the map keeps some structure. Tile 10 with object 3 gives 53 & 15 =
            // 5, and so the colour (53, 63, 36).
            const std::uint32_t shade = (std::uint32_t{cell.tile} * 5 + cell.object) & 15;
            FillRect(renderer, destination,
                     {static_cast<Uint8>(48 + shade), static_cast<Uint8>(58 + shade),
                      static_cast<Uint8>(34 + shade / 2), opacity});
        }
    }

    // Objects based up to twelve rows below the view still reach into it.
    const std::int64_t object_end = std::min<std::int64_t>(first_row + rows + 15, grid.height);
    for (std::int64_t row = std::max<std::int64_t>(first_row, 0); row < object_end; ++row) {
        for (std::int64_t column = column_begin; column < column_end; ++column) {
            const std::uint16_t object = grid.cells[static_cast<std::size_t>(row * grid.width + column)].object;
            if (object == 0) continue;
            const ObjectColumn tiles = GetObjectColumn(view, object);
            // No check against the map's top is needed here: `square` takes any row, and the clip
            // rectangle cuts what rises out of view.
            for (std::size_t j = 0; j < tiles.count; ++j) {
                const std::uint64_t id = GetObjectColumnTile(tiles, j);
                if (id == 0) continue;
                SDL_Texture* texture = GetMapTileTexture(world, renderer, true, id, &budget);
                // A missing object tile is left out, so the floor below stays visible.
                if (texture != nullptr) {
                    CopyWithOpacity(renderer, texture, square(column, row - static_cast<std::int64_t>(j)), opacity);
                }
            }
        }
    }

    // The markers' rings carry an alpha and need blending in the renderer's own drawing.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ForEachMarker(
        world, kZoomedMarkers, warps, BlinkAlpha(world, kZoomedMarkers),
        [&](std::int32_t x, std::int32_t y, const MarkerColours& colours, std::uint8_t outer_alpha) {
            // The middle of the cell's square, where the marker is centred.
            const std::int64_t px = tile * (x - local_x) + centre_x;
            const std::int64_t py = tile * (y - local_y) + centre_y;
            // A marker reaches two pixels from its centre, so one just outside the rectangle can
            // still show its edge. Dropping the others here also keeps far warps away from the
            // drawing calls.
            if (px < rect.x - 3 || px >= rect.x + rect.w + 3 || py < rect.y - 3 || py >= rect.y + rect.h + 3) {
                return;
            }
            DrawMarker(renderer, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py), colours, outer_alpha,
                       false);
        });
}

}  // namespace

// Whole pixels per cell, rounded down: 100 percent gives 24, 50 gives 12, 33 gives 7, and anything
// under 25 is treated as 25 and gives 6. The result is never 0, so callers may divide by it.
std::int32_t GetMinimapTileSize(std::int32_t zoom_percent) {
    return std::max(1, std::clamp(zoom_percent, 25, 100) * 24 / 100);
}

// Maps the centre of a cell to its screen point on the whole map. With 40 cells over 100 pixels,
// cell 3 lies at 3.5 * 100 / 40 = 8.75, so 8 pixels from the rectangle's edge. A cell outside the
// map can give a point outside the rectangle.
SDL_Point GetWholeMapPoint(const SDL_Rect& rect, std::int32_t map_width, std::int32_t map_height, std::int32_t x,
                           std::int32_t y) {
    // (cell + 0.5) x size / cells, truncated: exact in double for every size and cell within reach.
    const auto offset = [](std::int32_t cell, std::int32_t pixels, std::int32_t cells) {
        // A map without cells puts the point on the rectangle's corner instead of dividing by
        // zero.
        if (cells < 1) return 0;
        return static_cast<std::int32_t>(std::trunc((NearCell(cell) + 0.5) * pixels / cells));
    };
    return {rect.x + offset(x, rect.w, map_width), rect.y + offset(y, rect.h, map_height)};
}

void DrawMinimapMap(WorldState& world, SDL_Renderer* renderer, const SDL_Rect& rect, std::int32_t zoom_percent,
                    std::uint8_t opacity, bool whole, bool warps) {
    const MapGrid& grid = world.view->map_grid;
    // Returning here leaves the renderer's state untouched. Past this point the sides are
    // positive, which the scaling by map size relies on.
    if (renderer == nullptr || rect.w <= 0 || rect.h <= 0 || grid.width <= 0 || grid.height <= 0) return;
    // Raised to the minimum before either mode sees it, so a caller cannot make the map vanish
    // altogether.
    opacity = std::max(opacity, kMinimapMinOpacity);
    if (whole) {
        DrawWholeMap(world, renderer, rect, opacity, warps);
    } else {
        DrawZoomedMap(world, renderer, rect, zoom_percent, opacity, warps);
    }
    // Both modes end here without a clip rectangle and with blending off for plain drawing,
    // whatever the caller had set before.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}
