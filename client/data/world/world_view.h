// The client's single world record, asset side: every sprite bank and look table of the map scene, and the
// texture caches that the renderer fills from them. One per run, a local of the entry function; the self-test
// makes scratch ones. Each store adds its members here and its release step to ReleaseWorldTextures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/characters/armor_animation_table.h"
#include "client/data/characters/bow_adapter.h"
#include "client/data/characters/costume_hands.h"
#include "client/data/characters/ghost_picture.h"
#include "client/data/characters/mount_config_records.h"
#include "client/data/characters/rider_outfits.h"
#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_look_registry.h"
#include "client/data/hd/hd_rgba_package.h"
#include "client/data/maps/map_extension_index.h"
#include "client/data/maps/map_grid.h"
#include "client/data/maps/static_object_table.h"
#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/sprite_tables.h"
#include "client/data/sprites/texture_store.h"
#include "client/data/world/asset_summary.h"

struct SDL_Renderer;
struct SDL_Surface;

// The classic character-part slots, in the order the asset summary and the look tables use.
enum class CharacterPart : std::size_t { Body, Head, Sword, Spear, Bow, Shield, Fan };
inline constexpr std::size_t kCharacterPartCount = 7;

struct CharacterPartSlot {
    SpriteBank bank;
    std::uint64_t poses_per_look = 0;
    std::uint64_t look_count = 0;
    CharacterPartTable table;
};

// The minimap's picture of the whole map and what it was drawn for: it is reused only while all of these match.
struct MinimapPicture {
    SDL_Texture* texture = nullptr;  // a render target
    SDL_Renderer* renderer = nullptr;
    std::int32_t map_width = 0;
    std::int32_t map_height = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t map_revision = 0;
};

// The map view's floor that the map scene keeps in a render target: a block of whole cells drawn over the colour the
// target was cleared with, and what it was drawn from; shown only while all of these still match.
struct FloorLayerPicture {
    SDL_Texture* texture = nullptr;  // a render target
    SDL_Renderer* renderer = nullptr;
    std::int32_t scale = 0;        // target pixels per logical pixel
    std::uint32_t background = 0;  // the cleared colour, 0xAARRGGBB
    std::int32_t first_col = 0;    // the block's top-left cell, which may lie beyond the map
    std::int32_t first_row = 0;
    std::int32_t map_width = 0;
    std::int32_t map_height = 0;
    std::uint64_t tiles_stamp = 0;    // the floor tiles' stamp when it was drawn
    std::vector<SDL_Texture*> cells;  // the texture each cell of the block was drawn with, row by row
    bool drawn = false;               // false until drawn, and again once SDL lost the picture
};

// Textures the renderer made; destroyed and emptied together by ReleaseWorldTextures, while the renderer lives.
struct WorldTextureCaches {
    TextureMap floor_tiles;  // key: tile id
    // A new value of one count of the run whenever a floor tile texture is made or refilled, in any store.
    std::uint64_t floor_tiles_stamp = 0;
    FloorLayerPicture floor_layer;
    TextureMap object_tiles;                                            // key: tile id
    std::unordered_map<std::uint64_t, std::uint64_t> tile_phases;       // tile id | kind << 32 -> phase
    std::unordered_map<std::uint64_t, ArgbImage> see_through_pictures;  // tile id | phase << 32
    SDL_Texture* see_through_small = nullptr;                           // 24x24, base tiles
    SDL_Texture* see_through_large = nullptr;                           // 48x48, extension tiles
    // tile id | phase << 32: the object tiles the HD pass copies at twice their size; null for none.
    TextureMap doubled_object_tiles;
    SpriteTextureCache creatures;
    SpriteTextureCache items;
    SpriteTextureCache dead_signs;  // DEADSIGN, over dying creatures
    SpriteTextureCache body;
    SpriteTextureCache head;
    SpriteTextureCache extension_head;  // the emotion heads (EMOTION.EPF)
    SpriteTextureCache shield;
    SpriteTextureCache sword;
    SpriteTextureCache spear;
    SpriteTextureCache bow;
    SpriteTextureCache fan;
    SpriteTextureCache weapon_motion;
    SpriteTextureCache mounted_rider;
    SpriteTextureCache costume_effects;  // HFX
    SpriteTextureCache armour_costumes;  // ARMA
    SpriteTextureCache bow_bodies;       // BOWBODY
    SpriteTextureCache mounts;           // RIDINGS
    SDL_Texture* ghost = nullptr;        // the death ghost, made once from GHOST.RGBA or death_ghost.bmp
    std::unordered_map<std::string, PlacedTexture> costume_heads;
    MinimapPicture minimap;
    // The darkness over the map view with its holes of light: a 472 x 360 streaming texture and the pixels it is
    // refilled from in every dark frame that has lights. Made on first need; a failed creation is tried again.
    SDL_Texture* darkness_texture = nullptr;
    std::vector<std::uint32_t> darkness_pixels;
};

struct WorldView {
    WorldTextureCaches textures;

    MapGrid map_grid;  // the current map's cells

    // Map tiles and objects: Tile.dat TILE and TILEC, and the map extension's own.
    SpriteBank tile_bank;
    SpriteBank object_tile_bank;
    SpriteBank extension_tile_bank;
    SpriteBank extension_object_tile_bank;

    // BODY, Head, sword, SPEAR, BOW, shield, FAN.
    std::array<CharacterPartSlot, kCharacterPartCount> parts;
    SpriteBank armor_bank;         // ARMA
    SpriteBank head_special_bank;  // HEADSP, the classic crowns
    CharacterPartTable head_special_table;
    SpriteBank bow_body_bank;  // BOWBODY
    CharacterPartTable bow_body_table;
    SpriteBank weapon_motion_bank;   // WPMOT
    SpriteBank costume_effect_bank;  // HFX

    // HD characters: the main package, the mantles, the head study and the crowns; the RGBA preview package and
    // the look registry. Released with the world's textures (ReleaseHdTextures).
    HdCharacterBank hd_bank;
    HdCharacterBank mantle_bank;
    HdCharacterBank head_study_bank;
    HdCharacterBank crown_bank;
    HdPreview hd_preview;
    HdLookRegistry hd_look_registry;
    // Where a classic head frame's anchor lies, found once by decoding it: key frame | ((emotion bank ? 0x100 : 0)
    // | anchor mode) << 40. Never trimmed: at most one entry per head frame and mode. Emptied with the textures.
    std::unordered_map<std::uint64_t, HdPoint> classic_head_anchors;
    bool hd_profile_active = true;  // characters and mounts are drawn from the HD banks where they have a model

    // Preview settings, set once by the shell from its options (setters in client/render/world/preview_settings.h); the
    // HD preview's forced pose is hd_preview.pose. They live for the run: releasing textures keeps them.
    bool hd_online_preview = false;
    std::int32_t mantle_preview = -1;  // -1 none, else mantle look 1000 + index
    std::int32_t mantle_preview_colour = 0;
    bool mantle_preview_idle = false;
    std::int32_t head_study_hair = 0;
    std::int32_t head_study_crown = -1;
    bool head_study_preview = false;  // the head-study package draws heads
    std::int32_t hd_mapped_body = -1;
    std::int32_t local_pose_override = -1;
    std::int32_t weapon_frame_offset = -1;

    SpriteBank creature_bank;   // monster.epf
    SpriteBank mount_bank;      // RIDINGS
    SpriteBank rider_bank;      // RIDER
    SpriteBank item_bank;       // Item.epf, frame palettes from Item.tbl
    SpriteBank emote_bank;      // emotion
    SpriteBank dead_sign_bank;  // DEADSIGN with GHOST.PAL

    // Map objects and the map extension.
    StaticObjectTable static_objects;            // Tile.dat SOBJ.TBL
    StaticObjectTable extension_static_objects;  // MapExt.dat SOBJ.TBL
    MapExtensionIndex map_extension_index;       // MapExt.dat MAPEXT.IDX

    // Animation tables, and the records of the extension's configuration files.
    DnaTable creature_table;                    // monster.dna
    DnaTable mount_table;                       // RIDINGS.DNA
    DnaTable weapon_motion_table;               // WPMOT.DNA
    DnaTable costume_effect_table;              // HFX.DNA
    ArmorAnimationTable armor_table;            // ARMA.DNA and ARMA.IDX
    CostumeHandMap costume_hands;               // HGRIP.CFG
    std::vector<std::uint8_t> bow_eligibility;  // BOWNAT.CFG, one byte per BOWBODY look
    BowGripOffsets bow_grip_offsets{};          // BOWGRIP.CFG
    std::vector<std::string> draw_order;        // DRWORDER.TBL
    GhostPicture ghost;                         // GHOST.RGBA, or only the size of the death-ghost picture
    SDL_Surface* ghost_surface = nullptr;       // death_ghost.bmp, read when there is no extension archive
    FixedColourMounts fixed_colour_mounts;      // MOUNTCOL.CFG
    MountSeatMap mount_seats;                   // MOUNTSEAT.CFG
    PonyForeground pony_foreground;             // PONYFG.CFG
    UfoMountConfig ufo;                         // UFO.CFG, UFOFX.CFG
    BajajMountConfig bajaj;                     // BAJAJ.CFG
    SkateMountConfig skate;                     // SKATE.CFG
    RiderOutfitIndex rider_outfits;             // RIDER.IDX

    // Refilled at the end of every successful asset catalogue load.
    AssetSummary asset_summary;

    WorldView() = default;
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;
    WorldView(WorldView&&) = default;
    WorldView& operator=(WorldView&&) = default;
};

inline CharacterPartSlot& GetCharacterPart(WorldView& world, CharacterPart part) {
    return world.parts[static_cast<std::size_t>(part)];
}
inline const CharacterPartSlot& GetCharacterPart(const WorldView& world, CharacterPart part) {
    return world.parts[static_cast<std::size_t>(part)];
}

inline const AssetSummary& GetAssetStatistics(const WorldView& world) {
    return world.asset_summary;
}

// Puts every member at its starting value. Meant for a world that holds no textures yet (a new one, or one after
// DestroyWorldView): textures it still held would be forgotten, not destroyed.
void InitWorldView(WorldView& world);

// Destroys every texture the world holds and empties the caches; banks and tables stay. Must run while the
// renderer that made the textures still exists.
void ReleaseWorldTextures(WorldView& world);

// The HD part of releasing the world's textures: clears the four banks (which must then be loaded again),
// destroys the preview's and the registry's textures and lets the preview pose go.
void ReleaseHdTextures(WorldView& world);

// Puts the asset side of `loaded` (a world that the asset catalogue filled without a renderer) in place of the
// world's, after releasing the world's textures; the HD banks (loaded, with their textures) and the preview
// settings stay the world's. The members keep their places, so what points at them stays valid. `loaded` is left
// empty.
void TakeWorldAssets(WorldView& world, WorldView& loaded);

// Releases the textures, then every bank and table; the world is empty afterwards.
void DestroyWorldView(WorldView& world);
