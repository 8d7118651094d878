// The image part of the interface state: the interface image sets by name with their per-frame textures and
// occlusion runs, the named page pictures, and the item-icon bank with its textures by icon, dye and phase.
// Textures are made on first use and never evicted.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/sprite_bank.h"
#include "common/string_hash.h"

struct SDL_Texture;

// Cycle phase << 48 | dye colour << 32 | icon number: each phase of an animated icon is a texture of its own.
using ItemIconKey = std::uint64_t;

constexpr ItemIconKey MakeItemIconKey(std::uint8_t phase, std::uint8_t colour, std::uint16_t icon) {
    return static_cast<ItemIconKey>(phase) << 48 | static_cast<ItemIconKey>(colour) << 32 | icon;
}

// Size and offsets of a decoded item icon.
struct IconPlacement {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x_offset = 0;
    std::int32_t y_offset = 0;
};

struct InterfaceImageSet {
    SpriteBank bank;
    std::unordered_map<std::uint64_t, SDL_Texture*> frame_textures;
    std::unordered_map<std::uint64_t, SDL_Texture*> button_textures;  // recoloured for disabled buttons
    std::unordered_map<std::uint64_t, SDL_Texture*> symbol_textures;  // palette index 1 transparent in "SYMBOLS"
    // Opaque runs of frame 0 at one destination size, keyed "0:<width>:<height>".
    StringMap<std::vector<SDL_Rect>> occlusion_runs;
};

// A full-screen picture of the login and loading pages.
struct NamedImage {
    ArgbImage image;
    SDL_Texture* texture = nullptr;
};

// Searched by string_view on every draw: the look-up itself builds no string.
using InterfaceImageSets = StringMap<InterfaceImageSet>;

struct InterfaceImageCache {
    InterfaceImageSets image_sets;  // exact-case set names
    StringMap<NamedImage> named_images;
    SpriteBank item_bank;
    std::unordered_map<ItemIconKey, SDL_Texture*> item_icon_textures;
    std::unordered_map<ItemIconKey, IconPlacement> item_icon_rects;
};
