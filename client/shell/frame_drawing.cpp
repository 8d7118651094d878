/*
 * Draws a frame in two stages that share the renderer's current target. DrawLogicalFrame leaves
 * the logical target bound, so further drawing lands in it; ComposeWindowFrame then copies it
 * through the presentation target and leaves the window bound.
 */
#include "client/shell/frame_drawing.h"

#include "client/shell/window_sizing.h"

namespace {

void Clear(SDL_Renderer* renderer, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderClear(renderer);
}

}  // namespace

void DrawLogicalFrame(SDL_Renderer* renderer, SDL_Texture* logical_target, SDL_Texture* frame_texture,
                      bool login_active) {
    SDL_SetRenderTarget(renderer, logical_target);
    Clear(renderer, kFrameClearColour);
    // The clear comes first, so the login pages also start from an empty picture.
    if (login_active || frame_texture == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(frame_texture, nullptr, nullptr, &width, &height);
    // A texture larger than the target is cropped evenly: 720 pixels on 704 start at -8.
    const SDL_Rect place{(kLogicalWidth - width) / 2, (kLogicalHeight - height) / 2, width, height};
    SDL_RenderCopy(renderer, frame_texture, nullptr, &place);
}

void ComposeWindowFrame(SDL_Renderer* renderer, SDL_Texture* logical_target, SDL_Texture* presentation_target) {
    SDL_SetRenderTarget(renderer, presentation_target);
    Clear(renderer, SDL_Color{0, 0, 0, 255});
    SDL_RenderCopy(renderer, logical_target, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    // Blackens the whole window, so the bars beside the letterbox hold no old pixels.
    Clear(renderer, SDL_Color{0, 0, 0, 255});
    const Letterbox box = GetRendererLetterbox(renderer);
    const SDL_FRect place{box.offset_x, box.offset_y, box.scaled_width, box.scaled_height};
    SDL_RenderCopyF(renderer, presentation_target, nullptr, &place);
}
