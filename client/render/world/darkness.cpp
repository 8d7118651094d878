/*
 * Darkens the map view with a black layer whose alpha follows the light level. When lights are in
 * view, the layer is built in a pixel buffer, each light lowers the alpha around its point through
 * the falloff table, and the result is uploaded to a streaming texture and copied over the view.
 * Without lights, or when the texture cannot be made or filled, one flat rectangle is drawn
 * instead. Buffer and texture are kept in the world's view and reused from frame to frame.
 */
#include "client/render/world/darkness.h"

#include <algorithm>
#include <cmath>

#include "client/data/world/world_view.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/map_view_area.h"

namespace {

constexpr std::int32_t kCandleNumber = 234;
constexpr std::int32_t kLightLift = 18;
constexpr std::size_t kDarknessPixels = static_cast<std::size_t>(kMapViewWidth) * kMapViewHeight;

bool CarriesLight(const CharacterLook& look) {
    return GetWeaponLightRadius(static_cast<std::int32_t>(look.weapon_kind), look.weapon_number, look.state) > 0;
}

bool EnsureDarknessTexture(WorldView& view, SDL_Renderer* renderer) {
    SDL_Texture*& texture = view.textures.darkness_texture;
    if (texture != nullptr) return true;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kMapViewWidth,
                                kMapViewHeight);
    // The pointer stays null after a failure, so the next frame with a light tries again.
    if (texture == nullptr) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return true;
}

// Each light keeps the lighter of its own darkness and what the pixel already has.
void OpenLight(std::vector<std::uint32_t>& pixels, const LightFalloffTable& falloff, SDL_Point point,
               std::uint32_t alpha) {
    // From here on the light's point counts from the map view's top-left corner, like the pixel
    // buffer; it may be negative for a light just outside.
    const std::int64_t lx = std::int64_t{point.x} - kMapViewX;
    const std::int64_t ly = std::int64_t{point.y} - kMapViewY;
    const std::int64_t left = std::max<std::int64_t>(0, lx - kLightRadius);
    // The right and bottom ends are exclusive, hence the + 1; clamping to the view keeps the
    // writes inside the buffer.
    const std::int64_t right = std::min<std::int64_t>(lx + kLightRadius + 1, kMapViewWidth);
    const std::int64_t top = std::max<std::int64_t>(0, ly - kLightRadius);
    const std::int64_t bottom = std::min<std::int64_t>(ly + kLightRadius + 1, kMapViewHeight);
    for (std::int64_t r = top; r < bottom; ++r) {
        // Shifted by the light's column so that row[c] can be read with the view column: with lx =
        // 100, c = 100 reads table column 72, the light's centre.
        const std::uint8_t* row = falloff.data() + (r - ly + kLightRadius) * kLightTableSide - lx + kLightRadius;
        std::uint32_t* out = pixels.data() + r * kMapViewWidth;
        for (std::int64_t c = left; c < right; ++c) {
            // Full light (255) gives alpha 0 and no light leaves the overall alpha. With alpha 127
            // and a table value of 128 it is 127 x 127 / 255 = 63.
            const std::uint32_t value = ((255u - row[c]) * alpha / 255u) << 24;
            // Red, green and blue are zero in both values, so comparing whole words compares the
            // alphas. Overlapping lights do not add up.
            if (value < out[c]) out[c] = value;
        }
    }
}

}  // namespace

std::int32_t GetWeaponLightRadius(std::int32_t weapon_kind, std::int32_t weapon_number, std::uint8_t state) {
    const bool standing_or_riding = state == 0 || state == 3;
    return weapon_kind == static_cast<std::int32_t>(WeaponKind::Sword) && weapon_number == kCandleNumber &&
                   standing_or_riding
               ? kLightRadius
               : 0;
}

void AddLightPoint(std::vector<SDL_Point>& points, SDL_Point point) {
    if (points.size() >= kMaxLightSources) return;
    // Widened to 64 bits so that adding or subtracting the radius cannot overflow for a point far
    // off the screen.
    const std::int64_t x = point.x;
    const std::int64_t y = point.y;
    if (x + kLightRadius < kMapViewX || x - kLightRadius >= kMapViewX + kMapViewWidth || y + kLightRadius < kMapViewY ||
        y - kLightRadius >= kMapViewY + kMapViewHeight) {
        return;
    }
    points.push_back(point);
}

void AddLightSource(const WorldState& world, std::uint32_t id, std::vector<SDL_Point>& points) {
    SDL_Point point = GetEntityScreenPosition(world, id);
    point.y -= kLightLift;
    AddLightPoint(points, point);
}

std::vector<SDL_Point> CollectLightSources(const WorldState& world, std::uint32_t own_id) {
    std::vector<SDL_Point> points;
    // Added first, so that a crowd of other lights cannot use up the limit before the local
    // player's. The loop skips own_id, or that light would be entered twice.
    if (CarriesLight(world.local.appearance)) AddLightSource(world, own_id, points);
    for (const CharacterEntity& character : world.characters) {
        if (points.size() >= kMaxLightSources) break;
        if (character.id != own_id && CarriesLight(character.appearance)) AddLightSource(world, character.id, points);
    }
    return points;
}

const LightFalloffTable& BuildLightFalloffTable() {
    static const LightFalloffTable table = [] {
        LightFalloffTable built{};
        for (std::int32_t dy = -kLightRadius; dy <= kLightRadius; ++dy) {
            for (std::int32_t dx = -kLightRadius; dx <= kLightRadius; ++dx) {
                const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                // Full light up to a quarter of the radius, then a straight fall: at distance 45
                // it is (1 - 0.625) / 0.75 = 0.5, stored as 127 because the cast truncates.
                const double light = std::clamp((1.0 - distance / kLightRadius) / 0.75, 0.0, 1.0);
                built[static_cast<std::size_t>((dy + kLightRadius) * kLightTableSide + dx + kLightRadius)] =
                    static_cast<std::uint8_t>(light * 255.0);
            }
        }
        return built;
    }();
    return table;
}

void DrawDarknessOverlay(WorldState& world, SDL_Renderer* renderer, std::uint32_t light_percent, std::uint32_t own_id) {
    if (renderer == nullptr || light_percent >= 100) return;
    // Level 50 gives 12750 / 100 = 127 and level 0 gives 255. The return above also keeps this
    // unsigned subtraction from wrapping for levels beyond 100.
    const std::uint32_t alpha = (25500 - light_percent * 255) / 100;
    const std::vector<SDL_Point> lights = CollectLightSources(world, own_id);
    WorldView& view = *world.view;
    if (!lights.empty() && EnsureDarknessTexture(view, renderer)) {
        std::vector<std::uint32_t>& pixels = view.textures.darkness_pixels;
        // The whole buffer is refilled each time, or the holes of the previous frame would stay
        // open.
        pixels.assign(kDarknessPixels, alpha << 24);
        const LightFalloffTable& falloff = BuildLightFalloffTable();
        for (const SDL_Point& light : lights) OpenLight(pixels, falloff, light, alpha);
        SDL_Texture* texture = view.textures.darkness_texture;
        // The pitch is in bytes, four per pixel. A failed upload falls through to the flat fill,
        // so the map is darkened even then.
        if (SDL_UpdateTexture(texture, nullptr, pixels.data(), kMapViewWidth * 4) == 0) {
            SDL_RenderCopy(renderer, texture, nullptr, &kMapViewRect);
            return;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<std::uint8_t>(alpha));
    SDL_RenderFillRect(renderer, &kMapViewRect);
}
