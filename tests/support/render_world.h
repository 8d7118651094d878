// A world to draw in: the asset store and the world state over a software renderer of the given size, cleared
// to an opaque colour so that a captured picture compares exactly. The world's textures are released (and the
// world destroyed) before the renderer goes.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/world/world_view.h"
#include "client/render/textures/sprite_draw.h"
#include "client/session/world/world_state.h"
#include "tests/support/golden_picture.h"
#include "tests/support/software_renderer.h"

// The background the drawing tests clear to (a world's Clear() unless told otherwise), as given to SDL and as a
// captured pixel.
inline constexpr SDL_Color kWorldBackground{32, 32, 40, 255};
inline constexpr std::uint32_t kWorldBackgroundArgb = 0xFF202028u;

struct RenderWorld {
    SoftwareRenderer target;
    WorldView view;
    WorldState world;

    explicit RenderWorld(int width = 64, int height = 64) : target(width, height) {
        ConstructWorldState(world, view);
        Clear();
    }
    ~RenderWorld() { DestroyWorldView(view); }
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    SDL_Renderer* Renderer() const { return target.renderer; }

    void Clear(SDL_Color colour = kWorldBackground) const {
        SDL_SetRenderDrawColor(target.renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderClear(target.renderer);
    }

    ArgbImage Capture() const { return CapturePicture(target); }

    std::uint32_t PixelAt(int x, int y) const {
        const ArgbImage picture = Capture();
        return picture.pixels[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)];
    }

    SpriteDrawContext Context(ScreenRect* hit_box = nullptr) { return {&world, target.renderer, hit_box}; }
};
