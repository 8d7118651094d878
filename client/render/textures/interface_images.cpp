/*
 * Turns frames of the interface's sprite sets, named pictures and item icons into SDL textures,
 * made on first request and then served from the maps in the UI state's image cache. The look-ups
 * share one path: find the set, look in the map for that kind of picture, and only on a miss
 * decode, adjust and upload. Failures are not stored, so a later call tries again. The same sets
 * also supply rectangles of their non-transparent pixels, which are added to the glyph cache's
 * occluders. The release functions at the end empty the caches by kind.
 */
#include "client/render/textures/interface_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "client/data/sprites/epf_frame.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/hidden_copies.h"
#include "client/ui/state/ui_clock.h"

namespace {

constexpr std::string_view kButtonSet = "BUTT001";
constexpr std::string_view kSymbolSetName = "SYMBOLS";
constexpr std::uint64_t kOccluderFrame = 0;

// The pointer leads into the cache itself, so textures filed through it stay there. An unknown
// name gives null and adds no set.
InterfaceImageSet* FindSet(UiState& ui, std::string_view name) {
    const auto found = ui.image_cache.image_sets.find(name);
    return found != ui.image_cache.image_sets.end() ? &found->second : nullptr;
}

// A frame with the palette its set's table names (palette 0 where the table is short or names none), without
// shift or cycling.
bool DecodeSetFrame(const SpriteBank& bank, std::uint64_t frame, bool crop, int extra_transparent, ArgbImage& out) {
    // The palette list must not be empty, because the fallback to palette 0 below indexes it.
    if (frame >= GetBankFrameCount(bank) || bank.palettes.empty()) return false;
    std::uint64_t palette = GetBankFramePalette(bank, frame);
    if (palette >= bank.palettes.size()) palette = 0;
    std::string error;
    return DecodeEpfFrame(bank.epf_bytes, frame, bank.palettes[palette], out, error, 0, crop, nullptr, 0,
                          extra_transparent);
}

// Files a new texture under the frame; a failed upload stores nothing.
SDL_Texture* StoreFrameTexture(SDL_Renderer* renderer, TextureMap& textures, std::uint64_t frame,
                               const ArgbImage& picture) {
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    if (texture == nullptr) return nullptr;
    // The interface's pictures are drawn without modulation, so an opaque one needs no blending.
    SetBlendingForPicture(texture, picture);
    // An entry already under the frame would be kept and the new texture would have no owner, so
    // callers look the frame up first.
    textures.emplace(frame, texture);
    return texture;
}

SDL_Texture* FindTexture(const TextureMap& textures, std::uint64_t frame) {
    const auto found = textures.find(frame);
    return found != textures.end() ? found->second : nullptr;
}

// Replaces each visible pixel by a pale red tint of its brightness, keeping its alpha. Black
// becomes (170, 145, 145) and white (255, 245, 245); a grey of 128 becomes (212, 195, 195). The
// results stay within a byte, so the shifts that pack them cannot spill into a neighbouring
// channel.
void RecolourForDisabledButton(ArgbImage& picture) {
    for (std::uint32_t& pixel : picture.pixels) {
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 0) continue;
        const std::uint32_t luminance =
            (30 * ((pixel >> 16) & 0xFF) + 59 * ((pixel >> 8) & 0xFF) + 11 * (pixel & 0xFF)) / 100;
        const std::uint32_t red = 170 + 85 * luminance / 255;
        const std::uint32_t green_blue = 145 + 100 * luminance / 255;
        pixel = alpha << 24 | red << 16 | green_blue << 8 | green_blue;
    }
}

// "0:<width>:<height>" in a caller's buffer: a cached look-up builds no string.
std::string_view OcclusionRunKey(std::array<char, 32>& buffer, int width, int height) {
    const int length = std::snprintf(buffer.data(), buffer.size(), "0:%d:%d", width, height);
    return {buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(buffer.size()) - 1))};
}

// Opaque runs of the picture scaled (nearest, at pixel centres) to width x height; a run continues the rectangle
// of an identical run (same start and length) of the row above, else it starts a rectangle of its own.
std::vector<SDL_Rect> ScanOpaqueRuns(const ArgbImage& picture, int width, int height) {
    // `rect` is an index, not a pointer, because `rects` may move its storage as it grows.
    struct Run {
        int start = 0;
        int length = 0;
        std::size_t rect = 0;
    };
    // Neither side of the picture may be 0, or the `- 1` limits below would wrap round; the caller
    // checks this.
    const std::uint64_t picture_width = picture.width;
    const std::uint64_t picture_height = picture.height;
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j) {
        // The source column under the centre of each target column, worked out once for all rows.
        // A picture 2 wide scaled to 4 gives 2/8, 6/8, 10/8 and 14/8, so columns 0, 0, 1, 1.
        const std::uint64_t sample = (2 * std::uint64_t(j) + 1) * picture_width / (2 * std::uint64_t(width));
        columns[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(std::min(sample, picture_width - 1));
    }
    std::vector<SDL_Rect> rects;
    std::vector<Run> above;
    std::vector<Run> current;
    for (int i = 0; i < height; ++i) {
        const std::uint64_t sample = (2 * std::uint64_t(i) + 1) * picture_height / (2 * std::uint64_t(height));
        const std::uint32_t* row = picture.pixels.data() + std::min(sample, picture_height - 1) * picture_width;
        current.clear();
        std::size_t candidate = 0;  // runs of a row are in column order, so one pass over the row above serves
        for (int j = 0; j < width;) {
            // Any alpha above 0 counts as part of a run.
            if ((row[columns[static_cast<std::size_t>(j)]] >> 24) == 0) {
                ++j;
                continue;
            }
            const int start = j;
            while (j < width && (row[columns[static_cast<std::size_t>(j)]] >> 24) != 0) ++j;
            Run run{start, j - start, 0};
            while (candidate < above.size() && above[candidate].start < start) ++candidate;
            // Both start and length must match. Runs of 4 from column 2 in rows 5 and 6 make one
            // rectangle {2, 5, 4, 2}; if the second were 3 long, it would start its own.
            if (candidate < above.size() && above[candidate].start == start && above[candidate].length == run.length) {
                run.rect = above[candidate].rect;
                ++rects[run.rect].h;
            } else {
                run.rect = rects.size();
                rects.push_back({start, i, run.length, 1});
            }
            current.push_back(run);
        }
        // Swapping lets both lists keep their storage from row to row.
        std::swap(above, current);
    }
    return rects;
}

}  // namespace

SDL_Texture* GetInterfaceImageTexture(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::uint64_t frame) {
    InterfaceImageSet* images = FindSet(ui, set);
    if (images == nullptr) return nullptr;
    if (SDL_Texture* texture = FindTexture(images->frame_textures, frame)) return texture;
    // Mail and parcel frames keep their own size; the others sit on their file's canvas.
    const bool crop = set == "MAIL" || set == "PARCEL";
    ArgbImage picture;
    if (!DecodeSetFrame(images->bank, frame, crop, -1, picture)) return nullptr;
    return StoreFrameTexture(renderer, images->frame_textures, frame, picture);
}

void DrawInterfaceImage(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::uint64_t frame,
                        const SDL_Rect& destination) {
    // Tested before the look-up, so a picture that is covered is not decoded or uploaded for
    // nothing.
    if (IsCopyHidden(renderer, destination)) return;
    if (SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, set, frame)) {
        SDL_RenderCopy(renderer, texture, nullptr, &destination);
    }
}

SDL_Texture* GetSymbolImageTexture(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::uint64_t frame) {
    InterfaceImageSet* images = FindSet(ui, set);
    if (images == nullptr || frame >= GetBankFrameCount(images->bank)) return nullptr;
    // Symbol textures have a map of their own because the same frame may be decoded differently
    // here than for `frame_textures`: the symbol set is cropped and passes 1 as its extra
    // transparent value.
    if (SDL_Texture* texture = FindTexture(images->symbol_textures, frame)) return texture;
    const bool symbols = set == kSymbolSetName;
    ArgbImage picture;
    if (!DecodeSetFrame(images->bank, frame, symbols, symbols ? 1 : -1, picture)) return nullptr;
    return StoreFrameTexture(renderer, images->symbol_textures, frame, picture);
}

SDL_Texture* GetButtonFrameTexture(UiState& ui, SDL_Renderer* renderer, std::uint64_t frame) {
    InterfaceImageSet* images = FindSet(ui, kButtonSet);
    if (images == nullptr) return nullptr;
    // Kept apart from `frame_textures`, so the recoloured picture never stands in for the plain
    // one of the same frame.
    if (SDL_Texture* texture = FindTexture(images->button_textures, frame)) return texture;
    ArgbImage picture;
    if (!DecodeSetFrame(images->bank, frame, false, -1, picture)) return nullptr;
    RecolourForDisabledButton(picture);
    return StoreFrameTexture(renderer, images->button_textures, frame, picture);
}

SDL_Texture* GetRgbaImageTexture(UiState& ui, SDL_Renderer* renderer, std::string_view page) {
    const auto found = ui.image_cache.named_images.find(page);
    if (found == ui.image_cache.named_images.end()) return nullptr;
    NamedImage& named = found->second;
    // The decoded picture stays in the entry beside its texture, so a failed upload leaves null
    // here and is tried again on the next call.
    if (named.texture == nullptr) {
        named.texture = CreateArgbTexture(renderer, named.image);
        if (named.texture != nullptr) SDL_SetTextureScaleMode(named.texture, SDL_ScaleModeNearest);
    }
    return named.texture;
}

SDL_Texture* GetItemIconTexture(UiState& ui, SDL_Renderer* renderer, std::uint16_t icon, std::uint8_t colour,
                                IconPlacement& placement) {
    InterfaceImageCache& cache = ui.image_cache;
    const SpriteBank& bank = cache.item_bank;
    const bool in_bank = icon < GetBankFrameCount(bank);
    std::uint64_t palette = in_bank ? GetBankFramePalette(bank, icon) : 0;
    if (palette >= GetBankPaletteCount(bank)) palette = 0;
    // The phase is part of the key, so each step of a cycling palette gets its own texture; once a
    // step has been drawn, its return is a cache hit.
    const std::uint64_t phase = GetPaletteCyclePhase(GetUiTicks(), GetPaletteCyclePeriod(bank, palette));
    const ItemIconKey key = MakeItemIconKey(static_cast<std::uint8_t>(phase), colour, icon);

    if (const auto found = cache.item_icon_textures.find(key); found != cache.item_icon_textures.end()) {
        if (const auto stored = cache.item_icon_rects.find(key); stored != cache.item_icon_rects.end()) {
            placement = stored->second;
        }
        return found->second;
    }
    // Checked again for the palettes, since the fallback to 0 above is no valid index in an empty
    // list.
    if (!in_bank || bank.palettes.empty()) return nullptr;

    ArgbImage picture;
    std::string error;
    if (!DecodeBankFrame(bank, icon, palette, ColorCodeToPaletteIndex(colour), phase, picture, error, true)) {
        return nullptr;
    }
    // Must come before the upload: the linear scaling set below blends neighbouring pixels, so the
    // colour stored in transparent ones can show at the icon's edges.
    BleedTransparentPixels(picture);
    placement = {static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height), picture.offset_x,
                 picture.offset_y};
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Texture and placement go in under the same key, because a hit returns the texture and reads
    // the placement from the second map.
    cache.item_icon_textures.emplace(key, texture);
    cache.item_icon_rects.emplace(key, placement);
    return texture;
}

// The runs are cached by size and relative to the picture's corner, then shifted to the
// destination. Moving a picture therefore costs no new scan, while each new size is decoded and
// scanned once.
void AddImageOcclusionRects(UiState& ui, std::string_view set, const SDL_Rect& destination) {
    if (destination.w <= 0 || destination.h <= 0) return;
    InterfaceImageSet* images = FindSet(ui, set);
    if (images == nullptr) return;
    std::array<char, 32> buffer;
    const std::string_view key = OcclusionRunKey(buffer, destination.w, destination.h);
    auto runs = images->occlusion_runs.find(key);
    if (runs == images->occlusion_runs.end()) {
        ArgbImage picture;
        // An empty picture must stop here, as ScanOpaqueRuns needs at least one row and column to
        // sample.
        if (!DecodeSetFrame(images->bank, kOccluderFrame, false, -1, picture) || picture.width == 0 ||
            picture.height == 0) {
            return;
        }
        runs = images->occlusion_runs.emplace(std::string(key), ScanOpaqueRuns(picture, destination.w, destination.h))
                   .first;
    }
    std::vector<SDL_Rect>& occluders = ui.glyph_cache.occluders;
    for (const SDL_Rect& rect : runs->second) {
        occluders.push_back({rect.x + destination.x, rect.y + destination.y, rect.w, rect.h});
    }
}

// The sets keep their banks and occlusion runs. Those are plain data without a renderer behind
// them, so textures can be made again from the banks on demand.
void ReleaseImageSetTextures(InterfaceImageCache& cache) {
    for (auto& [name, set] : cache.image_sets) {
        DestroyTextures(set.frame_textures);
        DestroyTextures(set.button_textures);
        DestroyTextures(set.symbol_textures);
    }
}

void ReleaseItemIconTextures(InterfaceImageCache& cache) {
    DestroyTextures(cache.item_icon_textures);
    // Cleared together with the textures, so that no placement outlives the icon it describes.
    cache.item_icon_rects.clear();
}

// Drops the decoded pictures as well as their textures, so GetRgbaImageTexture gives null for
// these names until the map is filled again.
void ReleaseNamedImages(InterfaceImageCache& cache) {
    for (auto& [name, page] : cache.named_images) DestroyTexture(page.texture);
    cache.named_images.clear();
}
