/*
 * Paints the whole target black and one looping animation frame over it, chosen from the time
 * since `transfer_start`.
 */
#include "client/screens/game/transfer_screen.h"

#include <cstdint>

#include "client/render/textures/interface_images.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr std::uint64_t kFrameMs = 80;
constexpr std::uint64_t kFrameCount = 34;
constexpr SDL_Rect kPictureSource{0, 0, 144, 144};
// Centred on 704x480: (704 - 144) / 2 = 280 and (480 - 144) / 2 = 168.
constexpr SDL_Rect kPicturePlace{280, 168, 144, 144};

}  // namespace

void DrawServerTransferScreen(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr || !IsServerTransferActive(ui)) return;
    const std::uint64_t now = GetUiTicks();
    // A clip left by earlier drawing would keep the fill from covering everything.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, nullptr);
    // The subtraction is unsigned, so a start still ahead of now must give 0.
    const std::uint64_t elapsed = now > ui.transfer_start ? now - ui.transfer_start : 0;
    // The loop lasts 2720 ms; 3000 ms gives 37 % 34 = frame 3.
    const std::uint64_t frame = elapsed / kFrameMs % kFrameCount;
    if (SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, "TRANSSVR", frame)) {
        SDL_RenderCopy(renderer, texture, &kPictureSource, &kPicturePlace);
    }
}
