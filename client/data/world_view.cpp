#include "client/data/world_view.h"

void InitWorldView(WorldView& world) {
    world = WorldView{};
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
         {&caches.creatures, &caches.items, &caches.body, &caches.head, &caches.extension_head, &caches.shield,
          &caches.sword, &caches.spear, &caches.bow, &caches.fan, &caches.weapon_motion, &caches.mounted_rider}) {
        DestroyTextures(*cache);
    }
    DestroyTextures(caches.costume_heads);
}

void ReleaseWorldAssets(WorldView& world) {
    ReleaseWorldTextures(world);
}

void DestroyWorldView(WorldView& world) {
    ReleaseWorldTextures(world);
    world = WorldView{};
}
