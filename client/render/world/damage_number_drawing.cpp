/*
 * Turns the stored damage numbers into pictures in two stages. LayoutDamageNumbers works out text,
 * colour, place, size and fade in logical pixels without a renderer; DrawDamageNumbers drops the
 * ended numbers, clips to the map view and hands each laid-out number to DrawDamageText. That
 * picks the damage atlas or the bitmap font, and both paths draw black copies first and the
 * coloured glyph over them. Mapping turns logical positions into target pixels only at the copy,
 * so rounding does not add up along a text.
 */
#include "client/render/world/damage_number_drawing.h"

#include <algorithm>
#include <cmath>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "common/nearest.h"

namespace {

// Red sits in the low byte: 0xFFFFDCBE has BE = 190 red, DC = 220 green and FF = 255 blue.
// Modulate takes the channels apart in that order.
constexpr std::uint32_t kMissColour = 0xFFFFDCBEu;     // (190, 220, 255)
constexpr std::uint32_t kHealColour = 0xFF60FF50u;     // (80, 255, 96)
constexpr std::uint32_t kPlayerColour = 0xFF4040FFu;   // (255, 64, 64)
constexpr std::uint32_t kFlaggedColour = 0xFF30E0FFu;  // (255, 224, 48)
constexpr std::uint32_t kPlainColour = 0xFFFFFFFFu;

// The last 32 % of a number's time fades it out; a cut number fades within its cut time.
constexpr double kFadeFrom = 0.68;
constexpr double kRisePx = 16.0;
constexpr double kBitmapCellWidth = 13.0;
constexpr double kBitmapCellHeight = 14.0;

constexpr SDL_Point kFourNeighbours[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
constexpr SDL_Point kEightNeighbours[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

bool IsDigitText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasAtlasPixels(const DamageFontAtlas& atlas) {
    return atlas.width > 0 && atlas.height > 0 && !atlas.pixels.empty();
}

// Only digit texts are drawn from the atlas.
const DamageGlyph& DigitGlyph(const DamageFontAtlas& atlas, char digit) {
    // The glyph table starts at the space character, so '0' is entry 16. The index is not checked
    // here: callers must have passed the text through IsDigitText.
    return atlas.glyphs[static_cast<std::size_t>(digit - ' ')];
}

SDL_Texture* AtlasTexture(UiState& ui, SDL_Renderer* renderer) {
    DamageFontAtlas& atlas = ui.damage_font;
    // Without pixels the result is null and nothing is stored, so a font that is filled in later
    // still gets its texture on the next draw.
    if (atlas.texture != nullptr || !HasAtlasPixels(atlas)) return atlas.texture;
    ArgbImage picture;
    picture.width = static_cast<std::uint32_t>(atlas.width);
    picture.height = static_cast<std::uint32_t>(atlas.height);
    picture.pixels = atlas.pixels;
    atlas.texture = CreateArgbTexture(renderer, picture);
    return atlas.texture;
}

void Modulate(SDL_Texture* texture, std::uint32_t colour, std::uint8_t alpha) {
    // The modulation multiplies each texel, so colour 0 gives a black copy of the glyph for the
    // outline. The colour's own alpha byte is ignored here; DrawDamageText has already worked it
    // into `alpha`.
    SDL_SetTextureColorMod(texture, static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                           static_cast<std::uint8_t>(colour >> 16));
    SDL_SetTextureAlphaMod(texture, alpha);
}

void Unmodulate(SDL_Texture* texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

// Only the position is scaled here; `w` and `h` must already be in target pixels. With scale 2 and
// offset 10, a logical x of 100 lands at 210.
struct Mapping {
    double scale;
    double offset_x;
    double offset_y;
    SDL_Rect At(double x, double y, std::int32_t w, std::int32_t h) const {
        return {Nearest(x * scale + offset_x), Nearest(y * scale + offset_y), w, h};
    }
};

void DrawAtlasDigits(UiState& ui, SDL_Renderer* renderer, std::string_view text, double x, double y,
                     std::uint32_t colour, std::uint8_t alpha, double u, const Mapping& to) {
    SDL_Texture* atlas = AtlasTexture(ui, renderer);
    if (atlas == nullptr) return;
    SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
    double pen = x;
    for (const char c : text) {
        const DamageGlyph& glyph = DigitGlyph(ui.damage_font, c);
        if (glyph.has_pixels) {
            const double gx = pen + u * glyph.x_offset;
            const double gy = y + 11.0 * u + u * glyph.y_offset;
            // A glyph that would round to nothing at a small size still gets one target pixel.
            const std::int32_t w = std::max(Nearest(glyph.width * u * to.scale), 1);
            const std::int32_t h = std::max(Nearest(glyph.height * u * to.scale), 1);
            const SDL_Rect source{glyph.x, glyph.y, glyph.width, glyph.height};
            Modulate(atlas, 0, alpha);
            // The neighbour offsets are added before the mapping, so the outline is one logical
            // pixel wide: at scale 3 it reaches three target pixels out.
            for (const SDL_Point& d : kFourNeighbours) {
                const SDL_Rect target = to.At(gx + d.x, gy + d.y, w, h);
                SDL_RenderCopy(renderer, atlas, &source, &target);
            }
            Modulate(atlas, colour, alpha);
            const SDL_Rect target = to.At(gx, gy, w, h);
            SDL_RenderCopy(renderer, atlas, &source, &target);
        }
        // A glyph without pixels still moves the pen, which keeps the spacing equal to the width
        // UnscaledWidth summed.
        pen += u * glyph.advance;
    }
    // The atlas texture stays in the UI state after this call, so the last tint must not remain on
    // it.
    Unmodulate(atlas);
}

void DrawBitmapDamageText(UiState& ui, SDL_Renderer* renderer, std::string_view text, double x, double y,
                          std::uint32_t colour, std::uint8_t alpha, double u, const Mapping& to) {
    const std::int32_t w = std::max(Nearest(kBitmapCellWidth * u * to.scale), 1);
    const std::int32_t h = std::max(Nearest(kBitmapCellHeight * u * to.scale), 1);
    double pen = x;
    for (const char byte : text) {
        std::int32_t advance = 0;
        SDL_Texture* glyph = GetBitmapGlyphTexture(ui, renderer, static_cast<unsigned char>(byte), advance);
        if (glyph != nullptr) {
            SDL_SetTextureScaleMode(glyph, SDL_ScaleModeNearest);
            Modulate(glyph, 0, alpha);
            for (const SDL_Point& d : kEightNeighbours) {
                const SDL_Rect target = to.At(pen + d.x, y + d.y, w, h);
                SDL_RenderCopy(renderer, glyph, nullptr, &target);
            }
            Modulate(glyph, colour, alpha);
            const SDL_Rect target = to.At(pen, y, w, h);
            SDL_RenderCopy(renderer, glyph, nullptr, &target);
            // The glyph textures are shared with every other bitmap text.
            Unmodulate(glyph);
        }
        // Seven eighths of the advance, rounded, at least 1, plus one pixel of gap: an advance of
        // 8 gives 60 / 8 = 7, then 8. An advance of 0 still moves the pen by 2, before the size
        // `u` is applied.
        pen += u * (std::max((7 * advance + 4) / 8, std::int32_t{1}) + 1);
    }
}

// The drawn width of a text at size 1: the atlas advances of a digit text, else seven eighths of the bitmap
// font's width and a pixel between letters.
double UnscaledWidth(const UiState& ui, std::string_view text) {
    // Makes the same choice of font as DrawDamageText does for digits, so that the centring fits
    // what is drawn.
    if (IsDigitText(text) && HasAtlasPixels(ui.damage_font)) {
        double sum = 0.0;
        for (const char c : text) sum += DigitGlyph(ui.damage_font, c).advance;
        return std::max(std::ceil(sum), 1.0);
    }
    // The empty case is set apart because size minus one would count as -1 gaps. For four letters
    // measuring 28 together the width is 3 + (196 + 4) / 8 = 28.
    const std::int64_t gaps = text.empty() ? 0 : static_cast<std::int64_t>(text.size()) - 1;
    return static_cast<double>(gaps + (7 * std::int64_t{MeasureBitmapText(ui, text)} + 4) / 8);
}

}  // namespace

// Reads the state without changing it: ended numbers still in the list are laid out too, so
// DrawDamageNumbers removes them before calling this.
std::vector<DamageNumberDraw> LayoutDamageNumbers(const UiState& ui, const WorldState& world, std::uint32_t own_id,
                                                  std::uint64_t now) {
    std::vector<DamageNumberDraw> draws;
    const std::vector<DamageNumber>& numbers = ui.damage_numbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const DamageNumber& number = numbers[i];
        const EntityKind kind = GetEntityKind(world, number.entity_id, own_id);
        // The local player's numbers are kept even when the world reports no kind for that id.
        if (number.entity_id != own_id && kind == EntityKind::None) continue;
        std::size_t count = 0, before = 0;
        // Counts the numbers of the same entity and how many of them stand earlier in the list;
        // the list order is what decides which one is the older.
        for (std::size_t j = 0; j < numbers.size(); ++j) {
            if (numbers[j].entity_id != number.entity_id) continue;
            ++count;
            if (j < i) ++before;
        }
        // Progress from 0 to 1 over the number's full time. The times are unsigned, so a start
        // later than `now` must be caught before subtracting, or the age would wrap to a huge
        // value. 450 ms of 900 gives p = 0.5 and a rise of 8 px.
        const double p = now < number.start ? 0.0
                                            : static_cast<double>(std::min(now - number.start, kDamageNumberMs)) /
                                                  static_cast<double>(kDamageNumberMs);
        const std::int32_t rise = Nearest(kRisePx * p);
        // True only for the first number of an entity that has at least two; with three numbers
        // the second keeps its normal size.
        const bool older = count >= 2 && before == 0;
        // An end earlier than the full time marks a number that was cut short. Then f falls from 1
        // to 0 over the last kDamageNumberCutMs before that end, and stays 0 once the end has
        // passed.
        const bool cut = number.end < number.start + kDamageNumberMs;
        const double f = cut ? std::min(static_cast<double>(number.end > now ? number.end - now : 0) /
                                            static_cast<double>(kDamageNumberCutMs),
                                        1.0)
                             : 1.0;
        // Halfway through, the size is 1 - 0.09 = 0.91; as the older of two it is 0.819. A cut
        // with f = 0.5 multiplies that by another 0.925.
        double size = std::max(1.0 - 0.18 * p, 0.82) * (older ? 0.9 : 1.0);
        if (cut) size *= 0.85 + 0.15 * f;
        // At p = 0.84 this is 0.16 / 0.32 = 0.5, half faded.
        const double q = p <= kFadeFrom ? 1.0 : std::max((1.0 - p) / (1.0 - kFadeFrom), 0.0);

        DamageNumberDraw draw;
        draw.entity_id = number.entity_id;
        // Only an amount of zero with the miss flag becomes "Miss"; a zero with another flag is
        // drawn as the digit 0. The style of -1 keeps the text away from the damage atlas.
        if (number.amount == 0 && number.flag == kDamageMiss) {
            draw.text = "Miss";
            draw.colour = kMissColour;
            draw.style = -1;
        } else if (number.amount < 0) {
            // Negated in 64 bits: the smallest i32 has no positive i32.
            draw.text = std::to_string(-std::int64_t{number.amount});
            draw.colour = kHealColour;
            draw.style = 1;
        } else {
            draw.text = std::to_string(number.amount);
            // Tested before the flag, so a flagged hit on the local player or a character stays
            // red with style 0.
            if (number.entity_id == own_id || kind == EntityKind::Character) {
                draw.colour = kPlayerColour;
            } else if (number.flag == kDamageFlagged) {
                draw.colour = kFlaggedColour;
                draw.style = 2;
            } else {
                draw.colour = kPlainColour;
            }
        }
        const SDL_Point at = GetEntityScreenPosition(world, number.entity_id);
        std::int32_t ax = at.x, ay = at.y - 18;
        SDL_Rect box{};
        // A hit box replaces the fallback point above. For a box at y = 100 with height 51 the
        // anchor is 100 + 7 + 20 = 127.
        if (GetEntityHitBox(world, number.entity_id, own_id, box)) {
            ax = box.x + box.w / 2;
            ay = box.y + 7 + (box.h - 11) / 2;
        }
        const std::int32_t w = std::max(Nearest(UnscaledWidth(ui, draw.text) * size), 1);
        draw.x = ax - w / 2;
        draw.y = ay - rise - (older ? 1 : 0);
        draw.size = static_cast<float>(size);
        // The stronger of the two fades wins, so a number cut during its normal fade-out never
        // becomes more visible again.
        draw.fade = static_cast<float>(std::min(f, q));
        draws.push_back(std::move(draw));
    }
    return draws;
}

void DrawDamageNumbers(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint32_t own_id,
                       std::uint64_t now, float scale, float offset_x, float offset_y) {
    RemoveExpiredDamageNumbers(ui, now);
    if (renderer == nullptr || !IsCustomOptionOn(ui, kShowDamage)) return;
    const float s = std::max(scale, 1.0f);
    // The clip uses the same limited scale and offset that are passed on to DrawDamageText, so it
    // stays aligned with the numbers.
    const SDL_Rect clip{Nearest(kMapViewX * s + offset_x), Nearest(kMapViewY * s + offset_y),
                        std::max(1, Nearest(kMapViewWidth * s)), std::max(1, Nearest(kMapViewHeight * s))};
    SDL_RenderSetClipRect(renderer, &clip);
    for (const DamageNumberDraw& draw : LayoutDamageNumbers(ui, world, own_id, now)) {
        DrawDamageText(ui, renderer, draw.text, draw.x, draw.y, draw.colour, draw.style, draw.size, draw.fade, s,
                       offset_x, offset_y);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawDamageText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    std::uint32_t colour, std::int32_t style, float size, float fade, float scale, float offset_x,
                    float offset_y) {
    if (renderer == nullptr || text.empty()) return;
    const double u = std::clamp(static_cast<double>(size), 0.5, 1.0);
    // std::clamp passes a NaN through, and a NaN has no valid integer value for the alpha below,
    // so it counts as invisible.
    const double visible = std::isnan(fade) ? 0.0 : std::clamp(static_cast<double>(fade), 0.0, 1.0);
    // An opaque colour at fade 0.6 gives 0.6 x 255 = 153.
    const auto alpha = static_cast<std::uint8_t>(Nearest(visible * static_cast<double>(colour >> 24)));
    const Mapping to{scale, offset_x, offset_y};
    if (style >= 0 && IsDigitText(text)) {
        DrawAtlasDigits(ui, renderer, text, x, y, colour, alpha, u, to);
    } else {
        DrawBitmapDamageText(ui, renderer, text, x, y, colour, alpha, u, to);
    }
}
