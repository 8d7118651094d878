#include "tools/test-server/interface_picture.h"

#include <SDL.h>

#include <cstring>

#include "client/data/argb_image.h"
#include "client/render/interface_assets.h"
#include "client/render/text_measure.h"
#include "client/render/ui_textures.h"
#include "client/screens/chat_area.h"
#include "client/screens/game_interface.h"
#include "client/session/local_walking.h"
#include "client/ui/ui_clock.h"
#include "client/ui/ui_state.h"
#include "client/ui/ui_state_accessors.h"
#include "tools/datakit/png_writer.h"

namespace {

constexpr int kFrameWidth = 704;
constexpr int kFrameHeight = 480;
constexpr SDL_Color kClearColour{8, 10, 14, 255};
constexpr int kCursorX = 352;
constexpr int kCursorY = 240;

// A software renderer over a memory surface of the logical frame's size.
struct OffscreenFrame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;

    OffscreenFrame() = default;
    ~OffscreenFrame() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    ArgbImage Capture() const {
        ArgbImage picture;
        picture.width = static_cast<std::uint32_t>(surface->w);
        picture.height = static_cast<std::uint32_t>(surface->h);
        picture.pixels.resize(std::size_t{picture.width} * picture.height);
        SDL_LockSurface(surface);
        for (std::uint32_t y = 0; y < picture.height; ++y) {
            std::memcpy(picture.pixels.data() + std::size_t{y} * picture.width,
                        static_cast<const std::uint8_t*>(surface->pixels) + std::size_t{y} * surface->pitch,
                        std::size_t{picture.width} * 4);
        }
        SDL_UnlockSurface(surface);
        return picture;
    }
};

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
    SetPlayerPosition(ui, GetLocalCellX(world), GetLocalCellY(world));
    SDL_SetRenderDrawColor(frame.renderer, kClearColour.r, kClearColour.g, kClearColour.b, kClearColour.a);
    SDL_RenderClear(frame.renderer);
    DrawChatLogBackground(ui, frame.renderer);
    DrawGameInterface(ui, frame.renderer, world);
    DrawCursor(ui, frame.renderer, kCursorX, kCursorY, GetUiTicks());
    const ArgbImage picture = frame.Capture();
    ReleaseUiTextures(ui);  // while the renderer that made them still exists
    if (!WriteArgbImagePng(png, picture, error)) {
        error = "PNG tidak tertulis: " + error;
        return false;
    }
    return true;
}
