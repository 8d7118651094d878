/*
 * Resets the world record and releases the textures and HD data it holds. DestroyWorldView calls
 * ReleaseWorldTextures, which in turn calls ReleaseHdTextures, and only then overwrites the
 * record, because assigning over raw texture pointers would not destroy what they point to.
 */
#include "client/data/world_view.h"

#include <SDL.h>

void InitWorldView(WorldView& world) {
    world = WorldView{};
}

void ReleaseHdTextures(WorldView& world) {
    for (HdCharacterBank* bank : {&world.hd_bank, &world.mantle_bank, &world.head_study_bank, &world.crown_bank}) {
        ClearHdCharacterBank(*bank);
    }
    DestroyHdRgbaTextures(world.hd_preview.package);
    // Only the pose is let go; the preview's scale stays as it was loaded.
    world.hd_preview.pose = -1;
    DestroyHdLookRegistryTextures(world.hd_look_registry);
}

void ReleaseWorldTextures(WorldView& world) {
    WorldTextureCaches& caches = world.textures;
    DestroyTextures(caches.floor_tiles);
    DestroyTextures(caches.object_tiles);
    caches.tile_phases.clear();
    caches.see_through_pictures.clear();
    DestroyTexture(caches.see_through_small);
    DestroyTexture(caches.see_through_large);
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
    // Clears the recorded sizes and map revision too, so a later comparison cannot match a picture
    // that is gone.
    caches.minimap = MinimapPicture{};
    DestroyTexture(caches.darkness_texture);
    caches.darkness_pixels = {};
    // These anchors were decoded from head frames, and a later load may put other frames under the
    // same keys.
    world.classic_head_anchors.clear();
    ReleaseHdTextures(world);

    // The ghost, the rider outfits and the special mounts are read again by every load, and a load that no
    // longer finds them must not keep the old ones.
    world.ghost = GhostPicture{};
    if (world.ghost_surface) {
        SDL_FreeSurface(world.ghost_surface);
        // Lets a second release, such as DestroyWorldView after ReleaseWorldTextures, skip the
        // surface already freed.
        world.ghost_surface = nullptr;
    }
    world.rider_outfits = RiderOutfitIndex{};
    world.ufo = UfoMountConfig{};
    world.bajaj = BajajMountConfig{};
    world.skate = SkateMountConfig{};
}

void ReleaseWorldAssets(WorldView& world) {
    ReleaseWorldTextures(world);
}

void DestroyWorldView(WorldView& world) {
    ReleaseWorldTextures(world);
    // Also restores what the release leaves alone, for example mantle_preview to -1.
    world = WorldView{};
}
