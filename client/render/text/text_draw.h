// The drawing half of the interface's text engine. Each distinct text is rendered once per weight and size into a
// white mask texture kept in the interface state's text cache; one mask then serves every colour and alpha
// through texture modulation, at any window scale. The interface, the market and the side panel draw through
// DrawUiText (hd_text_pass.h), which queues the text for the end of the frame instead while the HD text pass is on.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "client/data/sprites/argb_image.h"
#include "client/render/text/text_rasteriser.h"
#include "client/ui/state/ui_state.h"

// No text mask is larger than this on a side (nor than the renderer's largest texture): a long server text must
// not ask for gigabytes.
inline constexpr std::int32_t kMaxTextMaskSide = 8192;

// The mask of a text in a font: max(extent + 1, 1) x (height + 1) pixels, opaque white where the font draws the
// text at (0, 0) and transparent elsewhere, so the baseline lies `ascent` rows down. Invalid UTF-8 is drawn as
// U+FFFD. False, with the mask left empty, for an empty text, a font that cannot draw, or a mask larger than
// `max_side` on a side.
bool RenderTextMask(const TextEngineFont& font, std::string_view text, std::int32_t max_side, ArgbImage& mask);

// Draws one text at window scale `scale` and offset (window pixels): the font of the nearest size to
// pixel_size x scale (6 to 128), the left edge at x and the baseline 11 logical pixels below y whatever the size,
// the mask copied unscaled. `colour` has red in the least significant byte and alpha in the most significant;
// its alpha applies to the shadow too, which (24, 12, 4) draws one pixel right and down first. An empty text, a
// missing renderer or font, or a mask that cannot become a texture draws nothing and leaves nothing cached.
void DrawGdiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                 std::uint32_t colour, float scale, float offset_x, float offset_y, std::int32_t pixel_size,
                 bool regular, bool shadow);

// The steps of DrawGdiText, for the HD text pass, which draws one text several times clipped.
//
// The cached mask of a text at a font size (already scaled and clamped) and weight, rendered and stored on a
// miss; null for an empty text, a missing renderer or a failure. The record stays valid until the next text is
// rendered.
const RenderedText* GetRenderedText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t size,
                                    bool regular);

// Where a rendered text's mask lies in the window (its shadow one pixel further right and down).
struct GdiTextPlace {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
GdiTextPlace PlaceGdiText(const RenderedText& rendered, std::int32_t x, std::int32_t y, float scale, float offset_x,
                          float offset_y);

// Copies the mask unscaled at its place, tinted and faded by the colour, after the shadow when asked.
void DrawRenderedText(SDL_Renderer* renderer, const RenderedText& rendered, const GdiTextPlace& place,
                      std::uint32_t colour, bool shadow);

// The largest side a text mask may have on this renderer: kMaxTextMaskSide, or less when the renderer's textures
// cannot be that large.
std::int32_t LargestTextureSide(SDL_Renderer* renderer);

// Stores a rendered text under its key, giving up entries for it while the cache holds kRenderedTextCacheLimit texts
// or the new one would take their textures past kRenderedTextCacheBytes (a text larger than that alone is kept
// alone); the stored record stays valid until the next text is stored.
const RenderedText* StoreRenderedText(GlyphFontCache& cache, const std::string& key, const RenderedText& rendered);

// Destroys both textures of a rendered text and forgets them.
void DestroyRenderedText(RenderedText& rendered);

// Destroys both textures of every rendered text and empties the cache; a second call does nothing. Part of
// releasing the interface's textures, while the renderer still exists.
void ReleaseRenderedTexts(GlyphFontCache& cache);
