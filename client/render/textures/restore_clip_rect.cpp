/*
 * Saves the renderer's clip on construction and puts it back on destruction, and apart from that
 * cuts a rectangle down to the clip in force.
 */
#include "client/render/textures/restore_clip_rect.h"

RestoreClipRect::RestoreClipRect(SDL_Renderer* target) : renderer(target) {
    if (renderer == nullptr) return;
    clipping = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (clipping) SDL_RenderGetClipRect(renderer, &rect);
}

RestoreClipRect::~RestoreClipRect() {
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, clipping ? &rect : nullptr);
}

bool NarrowToClip(SDL_Renderer* renderer, SDL_Rect& area) {
    if (SDL_RenderIsClipEnabled(renderer) != SDL_TRUE) return true;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_Rect inside{};
    if (SDL_IntersectRect(&area, &clip, &inside) != SDL_TRUE) return false;
    // Written on success alone: after false the caller's area is unchanged.
    area = inside;
    return true;
}
