/*
 * Draws text over a black outline from a pair of textures that is made once for each size and text
 * and then looked up in the rendered-text cache. On a miss the text is drawn into an opaque black
 * picture, whose blue channel becomes the text mask and, spread to neighbouring pixels, the
 * outline mask. Colour and alpha are applied as texture modulation at each draw, so one cached
 * pair serves every colour.
 */
#include "client/render/text/outlined_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/argb_texture.h"
#include "common/nearest.h"
#include "common/utf8.h"

namespace {

constexpr std::int32_t kNamePixelSize = 7;
constexpr std::int32_t kMaxNameSize = 128;
// The outline reaches one pixel past the text, so without a margin it would be cut off at the
// picture's edge.
constexpr std::int32_t kMargin = 2;  // around the text in its drawing picture
constexpr std::int32_t kOutlinedBaselineBelowY = 9;
constexpr std::int32_t kLargeTextSize = 12;  // from this size on the outline is thinner and fainter
constexpr std::uint32_t kStrongOutline = 230;
constexpr std::uint32_t kFaintOutline = 110;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// The cache key: the size, ":", the text. It never meets the keys of the plain texts, which start with their
// weight. Built in one buffer that keeps its room, so that a name drawn every frame costs no allocation.
const std::string& OutlinedTextKey(std::int32_t size, std::string_view text) {
    // Every call returns this same string, so a key must be used before the next is built. Size 14
    // and the text Ab give 14:Ab.
    static std::string key;  // the main thread alone draws
    char digits[16];
    const auto converted = std::to_chars(digits, digits + sizeof digits, size);
    key.assign(digits, converted.ptr);
    key.push_back(':');
    key.append(text);
    return key;
}

// Blue alone is read as the coverage, 0 being background.
std::uint32_t Blue(const ArgbImage& picture, std::int32_t x, std::int32_t y) {
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)] & 0xFFu;
}

// Renders the text and its outline and stores them; null when any step fails, and then nothing is stored.
const RenderedText* RenderOutlinedText(UiState& ui, SDL_Renderer* renderer, const std::string& key,
                                       std::string_view text, std::int32_t size) {
    const FontHandle font = GetTahomaFont(ui, size, true);
    if (font == nullptr || !font->measure || !font->draw) return nullptr;
    const std::u32string code_points = Utf8ToUtf32(text);
    const std::int64_t width = std::int64_t{font->measure(code_points)} + 2 * kMargin;
    const std::int64_t height = std::int64_t{font->height} + 2 * kMargin;
    // Bounding both sides here also keeps the narrowing casts and the pixel count below in range.
    const std::int64_t largest = LargestTextureSide(renderer);
    if (width < 1 || height < 1 || width > largest || height > largest) return nullptr;

    ArgbImage drawn;
    drawn.width = static_cast<std::uint32_t>(width);
    drawn.height = static_cast<std::uint32_t>(height);
    drawn.pixels.assign(static_cast<std::size_t>(width * height), kOpaqueBlack);
    font->draw(code_points, kMargin, kMargin,
               TextCanvas{drawn.pixels.data(), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    OutlineMasks masks;
    // A text that paints nothing, such as one of spaces, ends here uncached and is tried again at
    // its next draw.
    if (!BuildOutlineMasks(drawn, size, masks)) return nullptr;

    SDL_Texture* text_texture = CreateArgbTexture(renderer, masks.text);
    SDL_Texture* outline_texture = CreateArgbTexture(renderer, masks.outline);
    // The two are only useful together: when one fails, the other is destroyed here, as nothing
    // else owns it yet.
    if (text_texture == nullptr || outline_texture == nullptr) {
        if (text_texture != nullptr) SDL_DestroyTexture(text_texture);
        if (outline_texture != nullptr) SDL_DestroyTexture(outline_texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(text_texture, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(outline_texture, SDL_ScaleModeNearest);
    // The stored ascent is the baseline's row within the trimmed masks. With a font ascent of 12,
    // the margin of 2 and 3 rows trimmed from the top, it is 12 - 3 + 2 = 11.
    return StoreRenderedText(
        ui.glyph_cache, key,
        RenderedText{text_texture, outline_texture, static_cast<std::int32_t>(masks.text.width),
                     static_cast<std::int32_t>(masks.text.height), font->ascent - masks.top + kMargin});
}

// A position far outside the window saturates at the int limits instead of wrapping round to a
// visible place.
int ClampOutlinedToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

// Finds the first and last painted rows, then fills both masks from the rows between them and one
// more on each side. A picture with nothing painted, or whose pixel count does not match its
// sides, gives false and leaves the masks as they were.
bool BuildOutlineMasks(const ArgbImage& drawn, std::int32_t size, OutlineMasks& masks) {
    const auto width = static_cast<std::int32_t>(drawn.width);
    const auto height = static_cast<std::int32_t>(drawn.height);
    if (width < 1 || height < 1 || drawn.pixels.size() != static_cast<std::size_t>(width) * drawn.height) {
        return false;
    }
    std::int32_t first = -1, last = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (Blue(drawn, x, y) == 0) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    if (first < 0) return false;

    // The extra rows hold the outline, as far as the picture has them. Painted rows 4 to 9 of a
    // 16-row picture give top 3, bottom 10 and masks 8 rows high; the width is not trimmed.
    const std::int32_t top = std::max(first - 1, 0);
    const std::int32_t bottom = std::min(last + 1, height - 1);
    const bool thin = size >= kLargeTextSize;
    const std::uint32_t strength = thin ? kFaintOutline : kStrongOutline;
    masks.top = top;
    for (ArgbImage* mask : {&masks.text, &masks.outline}) {
        *mask = ArgbImage{};
        mask->width = drawn.width;
        mask->height = static_cast<std::uint32_t>(bottom - top + 1);
        mask->pixels.resize(static_cast<std::size_t>(mask->width) * mask->height);
    }
    std::size_t at = 0;
    for (std::int32_t y = top; y <= bottom; ++y) {
        for (std::int32_t x = 0; x < width; ++x, ++at) {
            const std::uint32_t value = Blue(drawn, x, y);
            // Starting from the pixel's own value keeps the maximum at or above it, so the
            // unsigned subtraction below cannot wrap.
            std::uint32_t most = value;
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    if (thin && dx != 0 && dy != 0) continue;  // edge neighbours only
                    const std::int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    most = std::max(most, Blue(drawn, nx, ny));
                }
            }
            masks.text.pixels[at] = value << 24 | 0x00FFFFFFu;
            // The outline gets only what the strongest neighbour has beyond the pixel itself. Next
            // to full text at strength 230, an empty pixel gets 255 * 230 / 255 = 230, a
            // half-covered one of value 128 gets 127 * 230 / 255 = 114, and a fully covered one
            // gets 0.
            masks.outline.pixels[at] = ((most - value) * strength / 255) << 24;
        }
    }
    return true;
}

void DrawOutlinedGdiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                         std::uint32_t colour, float scale, float offset_x, float offset_y) {
    if (renderer == nullptr || text.empty()) return;
    const double s = std::max(static_cast<double>(scale), 1.0);
    // Scale 2 gives size 14; scale 20 would give 140 and is held at 128.
    const std::int32_t size = std::clamp(Nearest(kNamePixelSize * s), kNamePixelSize, kMaxNameSize);
    const std::string& key = OutlinedTextKey(size, text);
    auto& texts = ui.glyph_cache.rendered_texts;
    const auto cached = texts.find(key);
    const RenderedText* rendered =
        cached != texts.end() ? &cached->second : RenderOutlinedText(ui, renderer, key, text, size);
    if (rendered == nullptr || rendered->texture == nullptr || rendered->outline_texture == nullptr) return;

    const double extent = MeasureGdiText(ui, text);
    // The picture is centred on the middle of the text's unscaled extent, so a width that does not
    // grow exactly with the scale spreads evenly to both sides. With x 100, extent 40, scale 2, no
    // offset and a picture 84 wide, left is 240 - 42 = 198.
    const std::int64_t left = Nearest((x + extent / 2.0) * s + offset_x - rendered->width / 2.0);
    // Vertically the baseline is what stays fixed, however many rows were trimmed: y 50 at scale 2
    // without offset puts it at (50 + 9) * 2 = 118.
    const std::int64_t top = std::int64_t{Nearest((y + kOutlinedBaselineBelowY) * s + offset_y)} - rendered->ascent;
    const SDL_Rect place{ClampOutlinedToInt(left), ClampOutlinedToInt(top), rendered->width, rendered->height};
    const auto alpha = static_cast<Uint8>(colour >> 24);
    // The outline goes first so that the text blends over it; its mask is already black and needs
    // only the alpha.
    SDL_SetTextureAlphaMod(rendered->outline_texture, alpha);
    SDL_RenderCopy(renderer, rendered->outline_texture, nullptr, &place);
    // The cached texture still carries the tint of its last draw, so colour and alpha are set anew
    // before each copy.
    SDL_SetTextureColorMod(rendered->texture, static_cast<Uint8>(colour), static_cast<Uint8>(colour >> 8),
                           static_cast<Uint8>(colour >> 16));
    SDL_SetTextureAlphaMod(rendered->texture, alpha);
    SDL_RenderCopy(renderer, rendered->texture, nullptr, &place);
}
