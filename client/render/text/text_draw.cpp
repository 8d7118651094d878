/*
 * Draws texts by rendering each one to a white mask texture, keeping it in the interface state's
 * cache and copying it tinted to the window. DrawGdiText runs the whole path: GetRenderedText
 * looks the mask up or has RenderText make it, PlaceGdiText works out where it stands,
 * DrawRenderedText copies it. The cache holds the textures as raw pointers, so an entry's textures
 * are destroyed before the entry is dropped. Storing a text may evict others, so a record's
 * pointer must not be kept across the next lookup.
 */
#include "client/render/text/text_draw.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include "client/render/text/cache_eviction.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/argb_texture.h"
#include "common/nearest.h"
#include "common/utf8.h"

namespace {

// In logical pixels, so PlaceGdiText adds it to y before scaling.
constexpr std::int32_t kBaselineBelowY = 11;
constexpr SDL_Color kShadowTint{24, 12, 4, 255};

// The cache key "regular:" or "message:", the size, ":", the text. Built in one buffer that keeps its room, so
// that a text drawn every frame costs no allocation to look up.
const std::string& TextKey(bool regular, std::int32_t size, std::string_view text) {
    // Every call returns this same buffer, so the reference holds a key only until the next call.
    static std::string key;  // the main thread alone draws
    char digits[16];
    // A 32-bit number takes at most 11 characters with its sign, so the conversion cannot run out
    // of room and its error code is not checked.
    const auto converted = std::to_chars(digits, digits + sizeof digits, size);
    // "Bob" in the regular weight at size 14 gives "regular:14:Bob". The text comes last, so
    // colons inside it cannot make two different keys equal.
    key.assign(regular ? "regular:" : "message:");
    key.append(digits, converted.ptr);
    key.push_back(':');
    key.append(text);
    return key;
}

// Renders and stores the text's mask; null when any step fails, and then nothing is stored.
const RenderedText* RenderText(UiState& ui, SDL_Renderer* renderer, const std::string& key, std::string_view text,
                               std::int32_t size, bool regular) {
    const FontHandle font = GetTahomaFont(ui, size, regular);
    if (font == nullptr) return nullptr;
    ArgbImage mask;
    if (!RenderTextMask(*font, text, LargestTextureSide(renderer), mask)) return nullptr;
    SDL_Texture* texture = CreateArgbTexture(renderer, mask);
    if (texture == nullptr) return nullptr;
    // Mask pixels are either fully opaque or fully transparent; nearest sampling keeps blended
    // edge pixels from appearing.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

    // From here the cache entry is what keeps the texture reachable. The font's ascent is stored
    // with it so that placing the text later needs no font lookup.
    return StoreRenderedText(ui.glyph_cache, key,
                             RenderedText{texture, nullptr, static_cast<std::int32_t>(mask.width),
                                          static_cast<std::int32_t>(mask.height), font->ascent});
}

// Four bytes a pixel, multiplied in 64 bits; an outline is taken to be as large as the text. A 100
// x 15 mask counts 6000 bytes, or 12000 with an outline.
std::uint64_t TextureBytes(const RenderedText& rendered) {
    const std::uint64_t one = std::uint64_t{4} * static_cast<std::uint64_t>(std::max(rendered.width, 0)) *
                              static_cast<std::uint64_t>(std::max(rendered.height, 0));
    return rendered.outline_texture != nullptr ? 2 * one : one;
}

// SDL rectangles hold ints. A plain cast of a position far outside that range could wrap round and
// bring the text back into view.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::int32_t LargestTextureSide(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    std::int32_t side = kMaxTextMaskSide;
    // If the query fails, the engine's own limit stands. One limit serves both sides, so a
    // renderer allowing 4096 x 2048 gives 2048.
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // Zero: the renderer names no limit.
        if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
        if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    }
    return side;
}

void DestroyRenderedText(RenderedText& rendered) {
    // The pointers are nulled afterwards, so destroying the same record twice does no harm.
    if (rendered.texture != nullptr) SDL_DestroyTexture(rendered.texture);
    if (rendered.outline_texture != nullptr) SDL_DestroyTexture(rendered.outline_texture);
    rendered.texture = nullptr;
    rendered.outline_texture = nullptr;
}

const RenderedText* StoreRenderedText(GlyphFontCache& cache, const std::string& key, const RenderedText& rendered) {
    auto& texts = cache.rendered_texts;
    // The total is summed afresh on each store instead of being kept as a counter, so nothing else
    // that changes the cache has to keep one in step.
    std::uint64_t bytes = 0;
    for (const auto& [stored_key, stored] : texts) bytes += TextureBytes(stored);
    const std::uint64_t added = TextureBytes(rendered);
    // Both limits are tested again after each eviction. The loop also ends on an empty cache,
    // which is how a text larger than the byte limit still gets stored.
    while (!texts.empty() && (texts.size() >= kRenderedTextCacheLimit || bytes + added > kRenderedTextCacheBytes)) {
        const auto evicted = PickEvictedEntry(texts);
        // The subtraction is capped so that the unsigned total cannot wrap below zero and empty
        // the whole cache.
        bytes -= std::min(bytes, TextureBytes(evicted->second));
        // The textures go first, while the iterator still names the record.
        DestroyRenderedText(evicted->second);
        texts.erase(evicted);
    }
    // emplace leaves an existing record in place and ignores the new one, so the key must not be
    // in the cache yet; GetRenderedText comes here only after a miss.
    return &texts.emplace(key, rendered).first->second;
}

bool RenderTextMask(const TextEngineFont& font, std::string_view text, std::int32_t max_side, ArgbImage& mask) {
    // Cleared before any check, so that each early return leaves an empty mask and not the
    // caller's old pixels.
    mask.width = mask.height = 0;
    mask.pixels.clear();
    if (text.empty() || !font.measure || !font.draw) return false;
    const std::u32string code_points = Utf8ToUtf32(text);
    // Computed in 64 bits so that the added column cannot overflow. An extent of 40 in a font 13
    // high gives a 41 x 14 mask.
    const std::int64_t width = std::max<std::int64_t>(std::int64_t{font.measure(code_points)} + 1, 1);
    const std::int64_t height = std::int64_t{font.height} + 1;
    // Must come before the casts to unsigned and the allocation. With a limit of 8192 the pixels
    // take at most 8192 x 8192 x 4 bytes, 256 MiB.
    if (height < 1 || width > max_side || height > max_side) return false;

    mask.width = static_cast<std::uint32_t>(width);
    mask.height = static_cast<std::uint32_t>(height);
    mask.pixels.assign(static_cast<std::size_t>(width * height), 0);
    font.draw(code_points, 0, 0,
              TextCanvas{mask.pixels.data(), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    // The low byte alone decides whether a pixel is lit. Pure white matters because texture
    // modulation multiplies: 255 in each channel yields exactly the colour asked for.
    for (std::uint32_t& pixel : mask.pixels) pixel = (pixel & 0xFFu) != 0 ? 0xFFFFFFFFu : 0;
    return true;
}

const RenderedText* GetRenderedText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t size,
                                    bool regular) {
    if (text.empty() || renderer == nullptr) return nullptr;
    const std::string& key = TextKey(regular, size, text);
    auto& texts = ui.glyph_cache.rendered_texts;
    const auto cached = texts.find(key);
    // A failed rendering leaves no entry, so the next draw of the same text tries again.
    const RenderedText* rendered =
        cached != texts.end() ? &cached->second : RenderText(ui, renderer, key, text, size, regular);
    return rendered != nullptr && rendered->texture != nullptr ? rendered : nullptr;
}

GdiTextPlace PlaceGdiText(const RenderedText& rendered, std::int32_t x, std::int32_t y, float scale, float offset_x,
                          float offset_y) {
    // The baseline is rounded before the ascent is taken off, so texts of different sizes at one y
    // share a baseline row. The ascent is already in window pixels and is not scaled: y 20 at
    // scale 2 and no offset gives baseline 62, and an ascent of 13 puts the top at 49.
    const std::int64_t baseline = Nearest((static_cast<double>(y) + kBaselineBelowY) * scale + offset_y);
    return {Nearest(static_cast<double>(x) * scale + offset_x), baseline - rendered.ascent, rendered.width,
            rendered.height};
}

void DrawRenderedText(SDL_Renderer* renderer, const RenderedText& rendered, const GdiTextPlace& place,
                      std::uint32_t colour, bool shadow) {
    SDL_Texture* texture = rendered.texture;
    if (renderer == nullptr || texture == nullptr) return;
    // Set once, it holds for both copies below. Modulation stays on the shared texture between
    // draws, so alpha and colour are set anew each time.
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(colour >> 24));
    if (shadow) {
        // The shadow is copied first so that the text covers it where they overlap.
        const SDL_Rect shadow_place{ClampToInt(place.left + 1), ClampToInt(place.top + 1), place.width, place.height};
        SDL_SetTextureColorMod(texture, kShadowTint.r, kShadowTint.g, kShadowTint.b);
        SDL_RenderCopy(renderer, texture, nullptr, &shadow_place);
    }
    const SDL_Rect text_place{ClampToInt(place.left), ClampToInt(place.top), place.width, place.height};
    // Red is the low byte: 0x800000FF draws pure red at alpha 128.
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(colour), static_cast<Uint8>(colour >> 8),
                           static_cast<Uint8>(colour >> 16));
    SDL_RenderCopy(renderer, texture, nullptr, &text_place);
}

void DrawGdiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                 std::uint32_t colour, float scale, float offset_x, float offset_y, std::int32_t pixel_size,
                 bool regular, bool shadow) {
    // The size is scaled here, before the lookup, so each window scale gets its own mask: size 11
    // at scale 2 uses the mask for 22.
    const RenderedText* rendered = GetRenderedText(ui, renderer, text, ScaledTextSize(pixel_size, scale), regular);
    if (rendered == nullptr) return;
    DrawRenderedText(renderer, *rendered, PlaceGdiText(*rendered, x, y, scale, offset_x, offset_y), colour, shadow);
}

void ReleaseRenderedTexts(GlyphFontCache& cache) {
    // SDL frees a renderer's textures along with it, so this has to run earlier or the pointers
    // here would dangle.
    for (auto& [key, rendered] : cache.rendered_texts) DestroyRenderedText(rendered);
    cache.rendered_texts.clear();
}
