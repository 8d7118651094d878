/*
 * Reads the renderer's clip state on construction and writes it back on destruction; with a null
 * renderer both do nothing.
 */
#include "client/render/restore_clip_rect.h"

RestoreClipRect::RestoreClipRect(SDL_Renderer* target) : renderer(target) {
    if (renderer == nullptr) return;
    clipping = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (clipping) SDL_RenderGetClipRect(renderer, &rect);
}

RestoreClipRect::~RestoreClipRect() {
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, clipping ? &rect : nullptr);
}
