// The game screen's interface of a driven session as a picture: the interface assets of a client data folder
// loaded into the session's interface state, one frame of the chat area, the interface frame and the cursor drawn
// on a 704x480 software surface, written as a PNG. What a player would see around the map view, without a window.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "client/data/sprites/argb_image.h"

struct UiState;
struct WorldState;

inline constexpr int kOffscreenWidth = 704;
inline constexpr int kOffscreenHeight = 480;

// A software renderer over a memory surface of the logical frame's size, for the driver's pictures; `renderer` is
// null when SDL could not make them.
struct OffscreenFrame {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    OffscreenFrame();
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // The target's pixels; false when there is no renderer or it cannot read them.
    bool Capture(ArgbImage& picture) const;
};

// The assets are loaded afresh, since a scene picture drawn before released them with its renderer. False with an
// error text when the assets do not load or the picture cannot be drawn or written. Everything the picture needed is
// released again before its renderer goes, as the client does at exit.
bool WriteInterfacePicture(UiState& ui, WorldState& world, const std::filesystem::path& data_root,
                           const std::filesystem::path& png, std::string& error);
