#include "client/shell/startup/client_run.h"

#include <cstdio>

#include "client/render/interface_assets/ui_textures.h"
#include "client/shell/settings/window_settings.h"
#include "client/ui/state/control_options_file.h"

namespace {

// Everything that belongs to the renderer goes while it exists; SDL goes last.
void ReleaseGraphics(ClientRun& run) {
    for (SDL_Texture** texture : {&run.frame_texture, &run.frame_texture_x2, &run.presentation_target,
                                  &run.hd_detail_target, &run.logical_target}) {
        if (*texture != nullptr) SDL_DestroyTexture(*texture);
        *texture = nullptr;
    }
    if (run.sdl_owned) SDL_ShowCursor(SDL_ENABLE);
    if (run.renderer != nullptr) {
        if (run.ui) ReleaseUiTextures(*run.ui);
        if (run.view) ReleaseWorldTextures(*run.view);
        if (run.effects) ClearEffects(*run.effects);
        SDL_DestroyRenderer(run.renderer);
        run.renderer = nullptr;
    }
    if (run.window != nullptr) SDL_DestroyWindow(run.window);
    run.window = nullptr;
    run.focus_probe = FocusProbe{};
    if (run.sdl_owned) {
        // The mixer plays through SDL's audio, so it closes before SDL does.
        if (run.audio) ShutdownAudio(*run.audio);
        SDL_Quit();
    }
    run.sdl_owned = false;
}

}  // namespace

ClientRun::~ClientRun() {
    ReleaseClientRun(*this);
}

RequestSink& Requests(ClientRun& run) {
    if (run.input.capture_mode) return run.capture_requests;
    return LiveRequests();
}

int FinishClientRun(ClientRun& run) {
    if (run.ui && !run.flags.multiclient_page) SaveControlOptions(*run.ui);
    if (run.flags.interactive &&
        !SaveWindowState(run.window_state_path, run.input.remembered_window_size, run.input.game_window_size)) {
        std::fputs("[Window] Gagal menyimpan ukuran window terakhir.\n", stderr);
    }
    return run.loop.failed || run.scripted.check_failed ? 1 : 0;
}

void ReleaseClientRun(ClientRun& run) {
    // The patcher is not waited for: a refresh still trying gives up now, until the next start.
    StopPatcherRetry(run.patcher_retry);
    // A running reload's worker reads from the data folder, which may go below: letting go of it waits for the worker.
    run.asset_reload.reset();
    ReleaseGraphics(run);
    run.loop = FrameLoopState{};
    run.input = GameInputState{};
    InitLoginScreenState(run.login);
    run.market.reset();
    run.connection.reset();
    run.renderer_choice = RendererChoice{};
    run.user_renderer_settings_path.clear();

    if (run.audio) DestroyAudioManager(*run.audio);
    run.audio.reset();
    if (run.effects) ReleaseEffects(*run.effects);
    run.effects.reset();
    run.custom_options_path.clear();
    if (run.ui) DestroyUiState(*run.ui);
    run.ui.reset();
    if (run.session) DestroyProtocolSession(*run.session);
    run.session.reset();
    run.map_change = MapChangeContext{};
    StopBackgroundWriter(run.map_cache_writer);
    run.world.reset();
    if (run.view) DestroyWorldView(*run.view);
    run.view.reset();
    run.renderer_holder.reset();
    run.surface_holder.reset();
    std::vector<RequiredArchiveRecord>().swap(run.archives);
    DestroyArgbImage(run.interface_frame);
    for (std::filesystem::path* path :
         {&run.maps_folder, &run.map_file, &run.character_data_path, &run.graphics_settings_path, &run.hd_package_path,
          &run.data_folder, &run.package_path}) {
        path->clear();
    }
    RemoveExtractedAssets(run.assets);
    run.window_state_path.clear();
    CloseStartupWindow(run.startup);
}
