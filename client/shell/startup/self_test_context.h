// What the self-test runner is given: references to the live objects that the client's start-up made, in the order
// the runner expects them. The runner lives in its own library above the shell, so the executable's main hands it
// to the start-up as a function.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/archives/data_folder.h"
#include "client/data/audio/audio.h"
#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/settings/command_line.h"
#include "client/ui/state/ui_state.h"

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
// Empty at start-up; only the self-test fills them, and the start-up frees what they hold.
using SurfaceHolder = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using RendererHolder = std::unique_ptr<SDL_Renderer, RendererDeleter>;

struct SelfTestContext {
    std::string& error;
    ProtocolSession& session;
    WorldView& view;    // the world's asset store
    WorldState& world;  // the world model, bound to `view`
    UiState& ui;
    EffectPlayer& effects;
    AudioManager& audio;
    const CommandLineOptions& options;
    std::vector<RequiredArchiveRecord>& archives;
    SurfaceHolder& surface_holder;
    RendererHolder& renderer_holder;
    const std::filesystem::path& data_folder;
    std::uint64_t xint_entry_count;
    const ArgbImage& interface_frame;
    const std::filesystem::path& map_file;
    const std::filesystem::path& character_data;
};

// The context over the start-up's objects, in the order of the record.
inline SelfTestContext BuildSelfTestContext(std::string& error, ProtocolSession& session, WorldView& view,
                                            WorldState& world, UiState& ui, EffectPlayer& effects, AudioManager& audio,
                                            const CommandLineOptions& options,
                                            std::vector<RequiredArchiveRecord>& archives, SurfaceHolder& surface_holder,
                                            RendererHolder& renderer_holder, const std::filesystem::path& data_folder,
                                            std::uint64_t xint_entry_count, const ArgbImage& interface_frame,
                                            const std::filesystem::path& map_file,
                                            const std::filesystem::path& character_data) {
    return {error,    session,       view,           world,           ui,          effects,          audio,
            options,  archives,      surface_holder, renderer_holder, data_folder, xint_entry_count, interface_frame,
            map_file, character_data};
}

// Runs every check over the context: 0 when all passed, 1 at the first failure, after its own report lines.
using SelfTestRunner = std::function<int(SelfTestContext& context)>;
