/*
 * Makes map tiles into textures and draws object tiles see-through around a point. A tile id is
 * first split into bank and frame, then given a colour-cycle phase from the world clock.
 * GetMapTileTexture holds one texture per tile and refills it when the phase moves on, while the
 * kept pictures and the doubled textures have one entry per phase. DrawSeeThroughObjectTile takes
 * a kept picture, fades it near the centre and sends it through a shared streaming texture.
 */
#include "client/render/textures/tile_textures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>

#include "client/data/world/world_view.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/doubled_pictures.h"

namespace {

constexpr std::size_t kMaxSeeThroughPictures = 512;
constexpr std::size_t kMaxDoubledObjectTiles = 1024;
constexpr int kSmallSeeThroughSide = 24;
constexpr int kLargeSeeThroughSide = 48;
constexpr double kFadeRadius = 48.0;

// Extension ids with stray bits above bit 16 name the same frame; one key per frame keeps every cache key below
// 2^32, clear of the kind and phase bits the tile caches put above it.
std::uint64_t TileKey(const TileRef& tile) {
    return tile.extension ? kExtensionTileBit | tile.frame : tile.frame;
}

bool DecodeTile(const SpriteBank& bank, const TileRef& tile, std::uint64_t phase, ArgbImage& picture) {
    // ResolveTileId passes a plain id on whole, so a number beyond the bank gets this far and is
    // stopped here.
    if (tile.frame >= GetBankFrameCount(bank) || GetBankPaletteCount(bank) == 0) return false;
    std::string error;
    return DecodeBankFrame(bank, tile.frame, GetTileFramePalette(bank, tile.frame), 0, phase, picture, error);
}

// An object tile in its phase at the world clock, and its key among the kept pictures.
struct ObjectTileDecoding {
    TileRef tile;
    const SpriteBank* bank = nullptr;
    std::uint64_t phase = 0;
    std::uint64_t key = 0;
};

ObjectTileDecoding DescribeObjectTile(const WorldState& world, std::uint64_t tile_id) {
    ObjectTileDecoding d;
    d.tile = ResolveTileId(tile_id);
    d.bank = &GetTileBank(*world.view, true, d.tile.extension);
    d.phase = GetTilePhase(*d.bank, d.tile, world.clock_ms);
    // The phase goes above the 32 bits of the tile key, so each phase of a tile is kept apart:
    // phase 3 adds 3 x 2^32.
    d.key = TileKey(d.tile) | (d.phase << 32);
    return d;
}

// One count for every store, so that a store made anew (a reload) never repeats a stamp an old one gave.
void StampFloorTiles(WorldTextureCaches& caches) {
    static std::atomic<std::uint64_t> count{0};
    caches.floor_tiles_stamp = ++count;
}

}  // namespace

TileRef ResolveTileId(std::uint64_t tile_id) {
    if (tile_id & kExtensionTileBit) return {true, tile_id & 0xFFFF};
    return {false, tile_id};
}

const SpriteBank& GetTileBank(const WorldView& view, bool is_object, bool extension) {
    if (extension) return is_object ? view.extension_object_tile_bank : view.extension_tile_bank;
    return is_object ? view.object_tile_bank : view.tile_bank;
}

std::uint64_t GetTileFramePalette(const SpriteBank& bank, std::uint64_t frame) {
    const std::uint64_t palette = GetBankFramePalette(bank, frame);
    return palette < GetBankPaletteCount(bank) ? palette : 0;
}

std::uint64_t GetTilePhase(const SpriteBank& bank, const TileRef& tile, std::uint64_t clock_ms) {
    // Plain tiles do not cycle: they stay at phase 0, so a texture once made is never refilled for
    // the clock.
    if (!tile.extension) return 0;
    return GetPaletteCyclePhase(clock_ms, GetPaletteCyclePeriod(bank, GetTileFramePalette(bank, tile.frame)));
}

SDL_Texture* GetMapTileTexture(WorldState& world, SDL_Renderer* renderer, bool is_object, std::uint64_t tile_id,
                               int* creation_budget) {
    WorldView& view = *world.view;
    const TileRef tile = ResolveTileId(tile_id);
    const SpriteBank& bank = GetTileBank(view, is_object, tile.extension);
    const std::uint64_t phase = GetTilePhase(bank, tile, world.clock_ms);
    const std::uint64_t key = TileKey(tile);
    // Floor and object tiles share one phase map; bit 32 keeps floor tile 5 and object tile 5
    // apart.
    const std::uint64_t phase_key = key | (std::uint64_t{is_object} << 32);

    TextureMap& cache = is_object ? view.textures.object_tiles : view.textures.floor_tiles;
    const auto cached = cache.find(key);
    SDL_Texture* const held = cached != cache.end() ? cached->second : nullptr;
    if (held != nullptr) {
        if (!tile.extension) return held;
        // The texture of an extension tile is good only for the phase it was last filled with.
        const auto recorded = view.textures.tile_phases.find(phase_key);
        if (recorded != view.textures.tile_phases.end() && recorded->second == phase) return held;
    }
    if (creation_budget != nullptr) {
        // Refills cost budget as well as first pictures. With none left the caller gets the
        // picture of an earlier phase, or null for a tile not made yet.
        if (*creation_budget <= 0) return held;
        --*creation_budget;
    }
    if (renderer == nullptr) return held;

    ArgbImage picture;
    if (!DecodeTile(bank, tile, phase, picture)) return nullptr;
    // Refilling keeps the texture's handle and avoids making a new one at each step of the cycle.
    if (held != nullptr && RefillArgbTexture(held, picture)) {
        view.textures.tile_phases[phase_key] = phase;
        if (!is_object) {
            // Set from the new pixels, and the stamp moves on, since the unchanged handle does not
            // show that the picture is another.
            SetBlendingForPicture(held, picture);
            StampFloorTiles(view.textures);
        }
        return held;
    }
    // A first picture, or one that no longer fits the old texture (the bank was read again).
    SDL_Texture* made = CreateArgbTexture(renderer, picture);
    if (made == nullptr) return held;  // an extension tile keeps its previous picture
    // Freed only now that its successor exists. Handles got from earlier calls for this tile are
    // dead from here on.
    if (held != nullptr) SDL_DestroyTexture(held);
    cache[key] = made;
    if (tile.extension) view.textures.tile_phases[phase_key] = phase;
    if (!is_object) {
        SetBlendingForPicture(made, picture);
        StampFloorTiles(view.textures);
    }
    return made;
}

// The fade is 25 of 32 parts at the centre and 0 at the edge. An opaque pixel at distance 0 gets
// alpha 255 x 7 / 32 = 55; at 24 the fade is 13 and the alpha 151; from 48 on it stays 255.
std::uint32_t FadeSeeThroughPixel(std::uint32_t argb, double distance) {
    // Within the radius the value lies in 0.5..25.5, so truncation is the floor.
    const std::uint32_t fade =
        distance <= kFadeRadius ? static_cast<std::uint32_t>((1.0 - std::max(distance, 0.0) / kFadeRadius) * 25.0 + 0.5)
                                : 0;
    const std::uint32_t alpha = (argb >> 24) * (32 - fade) / 32;
    return (alpha << 24) | (argb & 0x00FFFFFFu);
}

const ArgbImage* GetObjectTilePicture(WorldState& world, std::uint64_t tile_id) {
    WorldTextureCaches& caches = world.view->textures;
    const ObjectTileDecoding d = DescribeObjectTile(world, tile_id);
    auto found = caches.see_through_pictures.find(d.key);
    if (found == caches.see_through_pictures.end()) {
        ArgbImage picture;
        if (!DecodeTile(*d.bank, d.tile, d.phase, picture)) return nullptr;
        // The whole store is dropped at the limit, before the new picture goes in, so the pointer
        // returned now is good but those from earlier calls are not.
        if (caches.see_through_pictures.size() >= kMaxSeeThroughPictures) caches.see_through_pictures.clear();
        found = caches.see_through_pictures.emplace(d.key, std::move(picture)).first;
    }
    return &found->second;
}

SDL_Texture* GetDoubledObjectTileTexture(WorldState& world, SDL_Renderer* renderer, std::uint64_t tile_id) {
    if (renderer == nullptr) return nullptr;
    TextureMap& doubled = world.view->textures.doubled_object_tiles;
    const ObjectTileDecoding d = DescribeObjectTile(world, tile_id);
    // A hit at the limit must not empty the store, so only a tile not yet held does.
    if (!doubled.contains(d.key) && doubled.size() >= kMaxDoubledObjectTiles) DestroyTextures(doubled);
    return GetDoubledTexture(doubled, d.key, renderer,
                             [&](ArgbImage& picture) { return DecodeTile(*d.bank, d.tile, d.phase, picture); });
}

bool DrawSeeThroughObjectTile(WorldState& world, SDL_Renderer* renderer, std::uint64_t tile_id, const SDL_Rect& cell,
                              SDL_Point centre) {
    if (renderer == nullptr) return false;
    WorldView& view = *world.view;
    WorldTextureCaches& caches = view.textures;
    const TileRef tile = ResolveTileId(tile_id);
    const ArgbImage* kept = GetObjectTilePicture(world, tile_id);
    if (kept == nullptr) return false;
    const ArgbImage& picture = *kept;
    // The sampling below indexes the pixels by width and height without further checks.
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() != std::size_t{picture.width} * picture.height) {
        return false;
    }

    const int side = tile.extension ? kLargeSeeThroughSide : kSmallSeeThroughSide;
    SDL_Texture*& texture = tile.extension ? caches.see_through_large : caches.see_through_small;
    if (texture == nullptr) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, side, side);
        if (texture == nullptr) return false;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }

    // Nearest-neighbour sampling: the source column of each texel column, worked out once per draw.
    const std::uint64_t width = picture.width;
    const std::uint64_t height = picture.height;
    std::array<std::uint32_t, kLargeSeeThroughSide> columns{};
    // With width 48 and side 24, column 5 reads source column 10; with width 24 and side 48 it
    // reads 2. The result stays below width, as c is below side.
    for (int c = 0; c < side; ++c) columns[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(c * width / side);
    std::array<std::uint32_t, kLargeSeeThroughSide * kLargeSeeThroughSide> texels{};
    // Texels are 1 pixel apart for side 24 and 0.5 for side 48, taking the cell as 24 pixels wide.
    const double texel_size = 24.0 / side;
    for (int r = 0; r < side; ++r) {
        // The division comes first, so that the offset is a whole number of rows.
        const std::uint32_t* source_row = picture.pixels.data() + (std::uint64_t(r) * height / side) * width;
        const double dy = r * texel_size + cell.y - centre.y;
        for (int c = 0; c < side; ++c) {
            const std::uint32_t pixel = source_row[columns[static_cast<std::size_t>(c)]];
            const double dx = c * texel_size + cell.x - centre.x;
            const double square = dx * dx + dy * dy;
            // Transparent texels and those beyond the fade keep their pixel; only the rest need the root.
            texels[static_cast<std::size_t>(r * side + c)] = (pixel >> 24) == 0 || square > kFadeRadius * kFadeRadius
                                                                 ? pixel
                                                                 : FadeSeeThroughPixel(pixel, std::sqrt(square));
        }
    }
    // Rows are packed `side` texels apart, so the small size fills just the front of the array.
    if (SDL_UpdateTexture(texture, nullptr, texels.data(), side * 4) != 0) return false;
    return SDL_RenderCopy(renderer, texture, nullptr, &cell) == 0;
}
