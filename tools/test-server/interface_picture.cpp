/*
 * Draws one frame of the interface into memory and saves it. WriteInterfacePicture works in a
 * fixed order: assets and the text measurer go into the UiState, an OffscreenFrame supplies the
 * renderer, the frame is drawn and read back into an ArgbImage, the textures are released, and
 * last the PNG is written. Each failing step returns false with its own text put before the
 * underlying error.
 */
#include "tools/test-server/interface_picture.h"

#include <SDL.h>

#include "client/data/sprites/argb_image.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/text_measure.h"
#include "client/screens/game/chat_area.h"
#include "client/screens/game/game_interface.h"
#include "client/session/walking/local_walking.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tools/datakit/png_writer.h"

namespace {

constexpr SDL_Color kClearColour{8, 10, 14, 255};
constexpr int kCursorX = 352;
constexpr int kCursorY = 240;

}  // namespace

bool WriteInterfacePicture(UiState& ui, WorldState& world, const std::filesystem::path& data_root,
                           const std::filesystem::path& png, std::string& error) {
    if (!LoadInterfaceAssets(ui, data_root, error)) {
        error = "aset antarmuka tidak dapat dimuat: " + error;
        return false;
    }
    InstallTextMeasurer(ui);
    OffscreenFrame frame;
    if (frame.renderer == nullptr) {
        error = std::string("permukaan gambar tidak dapat dibuat: ") + SDL_GetError();
        return false;
    }
    // Drawing reads `ui`, so the player's cell is copied there from `world` first.
    SetPlayerPosition(ui, GetLocalCellX(world), GetLocalCellY(world));
    SDL_SetRenderDrawColor(frame.renderer, kClearColour.r, kClearColour.g, kClearColour.b, kClearColour.a);
    SDL_RenderClear(frame.renderer);
    DrawChatLogBackground(ui, frame.renderer);
    DrawGameInterface(ui, frame.renderer, world);
    DrawCursor(ui, frame.renderer, kCursorX, kCursorY, GetUiTicks());
    ArgbImage picture;
    const bool captured = frame.Capture(picture);
    ReleaseUiTextures(ui);  // while the renderer that made them still exists
    // Checked only after the release, so that a failed capture gives the textures back too.
    if (!captured) {
        error = std::string("gambar tidak dapat dibaca: ") + SDL_GetError();
        return false;
    }
    if (!WriteArgbImagePng(png, picture, error)) {
        error = "PNG tidak tertulis: " + error;
        return false;
    }
    return true;
}

// Members are initialised in the order they are declared; `surface` must stay before `renderer`,
// whose initialiser reads it.
OffscreenFrame::OffscreenFrame()
    : surface(SDL_CreateRGBSurfaceWithFormat(0, kOffscreenWidth, kOffscreenHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
      renderer(surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}

// The renderer draws on the surface, so it goes first.
OffscreenFrame::~OffscreenFrame() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
}

// The picture is sized and zeroed even when false is returned. A row is 704 * 4 = 2816 bytes.
bool OffscreenFrame::Capture(ArgbImage& picture) const {
    picture.width = kOffscreenWidth;
    picture.height = kOffscreenHeight;
    picture.pixels.assign(std::size_t{kOffscreenWidth} * kOffscreenHeight, 0);
    return renderer != nullptr && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                       picture.pixels.data(), kOffscreenWidth * 4) == 0;
}
