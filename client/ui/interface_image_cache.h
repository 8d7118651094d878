// The image part of the interface state: the interface image sets by name with their per-frame textures and
// occlusion runs, the named page pictures, and the item-icon bank with its textures by icon, dye and phase.
// Textures are made on first use and never evicted.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Texture;

// Records of the game-data layer, which decodes them; the interface only owns and reads them.
struct SpriteBank;
struct ArgbImage;

// Owns one such record through a deleter that is bound where the record is made, where its type is complete, so
// that this header and everything that holds the interface state need only the declarations above.
template <typename T>
using DataBox = std::unique_ptr<T, void (*)(T*)>;

template <typename T>
DataBox<T> EmptyDataBox() {
    return DataBox<T>(nullptr, nullptr);
}

template <typename T, typename... Args>
DataBox<T> MakeDataBox(Args&&... args) {
    return DataBox<T>(new T(std::forward<Args>(args)...), [](T* record) { delete record; });
}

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
    DataBox<SpriteBank> bank = EmptyDataBox<SpriteBank>();
    std::unordered_map<std::uint64_t, SDL_Texture*> frame_textures;
    std::unordered_map<std::uint64_t, SDL_Texture*> button_textures;  // recoloured for disabled buttons
    std::unordered_map<std::uint64_t, SDL_Texture*> symbol_textures;  // palette index 1 transparent in "SYMBOLS"
    // Opaque runs of frame 0 at one destination size, keyed "0:<width>:<height>".
    std::unordered_map<std::string, std::vector<SDL_Rect>> occlusion_runs;
};

// A full-screen picture of the login and loading pages.
struct NamedImage {
    DataBox<ArgbImage> image = EmptyDataBox<ArgbImage>();
    SDL_Texture* texture = nullptr;
};

struct InterfaceImageCache {
    std::unordered_map<std::string, InterfaceImageSet> image_sets;  // exact-case set names
    std::unordered_map<std::string, NamedImage> named_images;
    DataBox<SpriteBank> item_bank = EmptyDataBox<SpriteBank>();
    std::unordered_map<ItemIconKey, SDL_Texture*> item_icon_textures;
    std::unordered_map<ItemIconKey, IconPlacement> item_icon_rects;
};
