#include "client/data/world/world_view.h"

#include <SDL.h>

#include <utility>

void InitWorldView(WorldView& world) {
    world = WorldView{};
}

void ReleaseHdTextures(WorldView& world) {
    for (HdCharacterBank* bank : {&world.hd_bank, &world.mantle_bank, &world.head_study_bank, &world.crown_bank}) {
        ClearHdCharacterBank(*bank);
    }
    DestroyHdRgbaTextures(world.hd_preview.package);
    world.hd_preview.pose = -1;
    DestroyHdLookRegistryTextures(world.hd_look_registry);
}

void ReleaseWorldTextures(WorldView& world) {
    WorldTextureCaches& caches = world.textures;
    DestroyTextures(caches.floor_tiles);
    DestroyTexture(caches.floor_layer.texture);
    caches.floor_layer = FloorLayerPicture{};
    DestroyTextures(caches.object_tiles);
    caches.tile_phases.clear();
    caches.see_through_pictures.clear();
    DestroyTexture(caches.see_through_small);
    DestroyTexture(caches.see_through_large);
    DestroyTextures(caches.doubled_object_tiles);
    for (SpriteTextureCache* cache :
         {&caches.creatures, &caches.items, &caches.dead_signs, &caches.body, &caches.head, &caches.extension_head,
          &caches.shield, &caches.sword, &caches.spear, &caches.bow, &caches.fan, &caches.weapon_motion,
          &caches.mounted_rider, &caches.costume_effects, &caches.armour_costumes, &caches.bow_bodies,
          &caches.mounts}) {
        DestroyTextures(*cache);
    }
    DestroyTextures(caches.costume_heads);
    DestroyTexture(caches.ghost);
    DestroyTexture(caches.minimap.texture);
    caches.minimap = MinimapPicture{};
    DestroyTexture(caches.darkness_texture);
    caches.darkness_pixels = {};
    world.classic_head_anchors.clear();
    ReleaseHdTextures(world);

    // The ghost, the rider outfits and the special mounts are read again by every load, and a load that no
    // longer finds them must not keep the old ones.
    world.ghost = GhostPicture{};
    if (world.ghost_surface) {
        SDL_FreeSurface(world.ghost_surface);
        world.ghost_surface = nullptr;
    }
    world.rider_outfits = RiderOutfitIndex{};
    world.ufo = UfoMountConfig{};
    world.bajaj = BajajMountConfig{};
    world.skate = SkateMountConfig{};
}

void TakeWorldAssets(WorldView& world, WorldView& loaded) {
    // What the world keeps goes to `loaded` for the moment, so that one move brings everything back together. The
    // HD packages are not read by a load of the world's assets: their banks, the preview and the look registry go
    // first, before the release, and keep their models and textures (the renderer is the same).
    std::swap(world.hd_bank, loaded.hd_bank);
    std::swap(world.mantle_bank, loaded.mantle_bank);
    std::swap(world.head_study_bank, loaded.head_study_bank);
    std::swap(world.crown_bank, loaded.crown_bank);
    std::swap(world.hd_preview, loaded.hd_preview);
    std::swap(world.hd_look_registry, loaded.hd_look_registry);
    ReleaseWorldTextures(world);
    std::swap(world.textures, loaded.textures);
    std::swap(world.classic_head_anchors, loaded.classic_head_anchors);
    std::swap(world.hd_profile_active, loaded.hd_profile_active);
    std::swap(world.hd_online_preview, loaded.hd_online_preview);
    std::swap(world.mantle_preview, loaded.mantle_preview);
    std::swap(world.mantle_preview_colour, loaded.mantle_preview_colour);
    std::swap(world.mantle_preview_idle, loaded.mantle_preview_idle);
    std::swap(world.head_study_hair, loaded.head_study_hair);
    std::swap(world.head_study_crown, loaded.head_study_crown);
    std::swap(world.head_study_preview, loaded.head_study_preview);
    std::swap(world.hd_mapped_body, loaded.hd_mapped_body);
    std::swap(world.local_pose_override, loaded.local_pose_override);
    std::swap(world.weapon_frame_offset, loaded.weapon_frame_offset);
    world = std::move(loaded);
    // The raw pointers were copied, not moved.
    loaded = WorldView{};
}

void DestroyWorldView(WorldView& world) {
    ReleaseWorldTextures(world);
    world = WorldView{};
}
