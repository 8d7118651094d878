// Map tiles as textures: the floor and object tiles of the base tile banks and of the map extension, the one
// texture per extension tile that follows its palette's colour cycle, and the see-through drawing of an object
// tile that stands in front of the local character. The map scene and the minimap draw every tile through here.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/sprites/sprite_bank.h"
#include "client/session/world/world_state.h"

// Bit 16 of a tile id selects the map extension's banks; the frame is then the id's low 16 bits.
inline constexpr std::uint64_t kExtensionTileBit = 0x10000;

// A tile id taken apart: which bank family, which frame of it.
struct TileRef {
    bool extension = false;
    std::uint64_t frame = 0;
};

TileRef ResolveTileId(std::uint64_t tile_id);

// The bank a tile id draws from: base or extension, floor or object.
const SpriteBank& GetTileBank(const WorldView& view, bool is_object, bool extension);

// The palette a tile frame is decoded with: its entry of the bank's frame-to-palette table, 0 where there is none
// or the entry names no palette of the bank.
std::uint64_t GetTileFramePalette(const SpriteBank& bank, std::uint64_t frame);

// Colour-cycle phase a tile is drawn in at `clock_ms`: extension tiles follow their palette's cycle, base tiles
// always show phase 0.
std::uint64_t GetTilePhase(const SpriteBank& bank, const TileRef& tile, std::uint64_t clock_ms);

// The tile's texture, made on first use and kept in the world's floor or object cache. An extension tile whose
// phase moved on is uploaded again into its one texture (keeping its previous picture when that upload fails).
// With `creation_budget` each creation or refresh costs one unit; an exhausted budget returns what the cache
// holds, a stale phase included, or none. None for a frame beyond its bank, a bank without palettes, a frame that
// does not decode, or a texture SDL cannot make; no failure is cached. Making or refilling a floor tile texture
// gives the caches a new floor-tiles stamp. A floor tile texture without a see-through pixel does not blend (the
// same pixels, copied faster): a copy with an alpha modulation sets blending for its own time.
SDL_Texture* GetMapTileTexture(WorldState& world, SDL_Renderer* renderer, bool is_object, std::uint64_t tile_id,
                               int* creation_budget = nullptr);

// One texel of the see-through picture: the source pixel with its alpha cut by the fade of its distance from the
// centre point (7/32 of it left at the centre, untouched from 48 pixels on); red, green and blue stay.
std::uint32_t FadeSeeThroughPixel(std::uint32_t argb, double distance);

// Draws an object tile into `cell` faded around `centre` (the local character), through one of the world's two
// streaming textures: 24 x 24 texels for base tiles, 48 x 48 for extension tiles. Decoded pictures are kept (at
// most 512; the cache is emptied when a new one would exceed that). False when nothing was drawn, so that the
// caller draws the plain tile instead.
bool DrawSeeThroughObjectTile(WorldState& world, SDL_Renderer* renderer, std::uint64_t tile_id, const SDL_Rect& cell,
                              SDL_Point centre);

// The object tile's decoded picture in its phase at the world clock, kept as DrawSeeThroughObjectTile keeps its
// pictures; null for a tile that does not decode.
const ArgbImage* GetObjectTilePicture(WorldState& world, std::uint64_t tile_id);

// The object tile at twice its size for the HD pass (see doubled_pictures.h), in its phase at the world clock, kept
// per tile and phase (at most 1024; emptied when a new one would exceed that); null for a tile with a half-clear
// pixel or one that does not decode.
SDL_Texture* GetDoubledObjectTileTexture(WorldState& world, SDL_Renderer* renderer, std::uint64_t tile_id);
