/*
 * Computes every raindrop, flake and bird afresh from the clock and its index, so the same time
 * gives the same picture. DrawWeather checks the kind, sets the clip and blending, and hands over
 * to one of three functions that set only their own colour. DrawPathPreview works apart from them:
 * it projects map cells with CellToScreen, sets the clip itself and draws in whatever blend mode
 * it finds.
 */
#include "client/render/world/weather.h"

#include <cstdlib>

#include "client/render/textures/draw_rect.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/map_view_area.h"

namespace {

// Held in the clock's unsigned 64-bit type, so that the sums and remainders below mix no signed
// operand.
constexpr std::uint64_t X = kMapViewX;
constexpr std::uint64_t Y = kMapViewY;
constexpr std::uint64_t W = kMapViewWidth;
constexpr std::uint64_t H = kMapViewHeight;

// The weather's arithmetic is unsigned and stays within the map view, so every result fits.
int ScreenInt(std::uint64_t value) {
    return static_cast<int>(value);
}

void DrawRain(SDL_Renderer* renderer, std::uint64_t t) {
    SDL_SetRenderDrawColor(renderer, 174, 207, 230, 170);
    // One step per 12 ms, starting over after 2048 steps. At t = 1200, s is 100 and s3 is 33, so
    // drop 1 has offsets 76 and 167 before the remainders.
    const std::uint64_t s = (t / 12) & 0x7FF;
    const std::uint64_t s3 = s / 3;
    for (std::uint64_t i = 0; i < 96; ++i) {
        // The extra 24 and 20 pixels let a streak lie wholly outside the view at both ends of its
        // range, so it wraps unseen.
        const int bx = ScreenInt(X + (s3 + 43 * i) % (W + 24));
        const int by = ScreenInt(Y + (s + 67 * i) % (H + 20));
        SDL_RenderDrawLine(renderer, bx - 12, by - 10, bx - 15, by - 1);
    }
}

void DrawSnow(SDL_Renderer* renderer, std::uint64_t t) {
    SDL_SetRenderDrawColor(renderer, 246, 249, 255, 220);
    const std::uint64_t s = (t / 35) & 0x7FF;
    const std::uint64_t s5 = s / 5;
    for (std::uint64_t i = 0; i < 72; ++i) {
        // The sway runs from 0 to 12; with W - 6 added, a flake shifts by -6 to +6 pixels around
        // its column without the unsigned sum going below zero.
        const std::uint64_t m = (s5 + 11 * i) % 13;
        const int bx = ScreenInt(X + (W - 6 + m + 79 * i) % W);
        const int by = ScreenInt(Y + (s + 53 * i) % (H + 8));
        SDL_RenderDrawPoint(renderer, bx, by - 4);
        if (i % 4 == 0) {
            SDL_RenderDrawPoint(renderer, bx + 1, by - 4);
            SDL_RenderDrawPoint(renderer, bx, by - 3);
        }
    }
}

// The wing tips move one pixel every 180 ms, neighbouring birds in opposite phase.
void DrawBirds(SDL_Renderer* renderer, std::uint64_t t) {
    SDL_SetRenderDrawColor(renderer, 238, 232, 190, 205);
    const std::uint64_t s = (t / 45) & 0xFFF;
    const std::uint64_t s7 = s / 7;
    const std::uint64_t phase = s / 4;
    for (std::uint64_t i = 0; i < 14; ++i) {
        const int bx = ScreenInt(X + (s + 97 * i) % (W + 24));
        // Keeps the birds at least 24 pixels from the view's top and bottom.
        const std::uint64_t e = (s7 + 47 * i) % (H - 48);
        const int tip_y = ScreenInt(Y + e + 25 + ((phase + i) & 1));
        const int middle_y = ScreenInt(Y + e + 24);
        SDL_RenderDrawLine(renderer, bx - 15, tip_y, bx - 12, middle_y);
        SDL_RenderDrawLine(renderer, bx - 12, middle_y, bx - 9, tip_y);
    }
}

}  // namespace

void DrawWeather(SDL_Renderer* renderer, std::uint8_t kind, std::uint64_t time_ms) {
    if (renderer == nullptr || kind < 1 || kind > 3) return;
    // Must exist before the clip is changed, since it puts back the clip it found.
    const RestoreClipRect restore(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    SDL_RenderSetClipRect(renderer, &kMapViewRect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    switch (static_cast<WeatherKind>(kind)) {
        case WeatherKind::Rain:
            DrawRain(renderer, time_ms);
            break;
        case WeatherKind::Snow:
            DrawSnow(renderer, time_ms);
            break;
        default:
            DrawBirds(renderer, time_ms);
            break;
    }
    SDL_SetRenderDrawBlendMode(renderer, blend);
}

void DrawPathPreview(const WorldState& world, SDL_Renderer* renderer, const std::vector<MapPoint>& path) {
    if (renderer == nullptr || path.empty()) return;
    const RestoreClipRect restore(renderer);
    SDL_RenderSetClipRect(renderer, &kMapViewRect);
    SDL_SetRenderDrawColor(renderer, 238, 201, 100, 220);
    for (std::size_t cell = 0; cell < path.size(); ++cell) {
        const auto [x, y] =
            CellToScreen(world, static_cast<float>(path[cell].first), static_cast<float>(path[cell].second));
        // The half-size: 3 gives seven rows of 1, 3, 5, 7, 5, 3 and 1 pixels. A path of one cell
        // gets only the large diamond.
        const int n = cell + 1 == path.size() ? 3 : 1;
        for (int j = -n; j <= n; ++j) {
            const int half = n - std::abs(j);
            // SDL leaves out a line whose ends coincide, so a diamond's tips are points.
            if (half == 0) {
                SDL_RenderDrawPoint(renderer, x, y + j);
            } else {
                SDL_RenderDrawLine(renderer, x - half, y + j, x + half, y + j);
            }
        }
    }
}
