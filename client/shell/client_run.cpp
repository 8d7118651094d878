/*
 * Takes a run apart in a fixed order, from the destructor or an earlier call, resetting each
 * guarded holder so that a second call passes over it.
 */
#include "client/shell/client_run.h"

#include "client/render/ui_textures.h"

ClientRun::~ClientRun() {
    ReleaseClientRun(*this);
}

void ReleaseClientRun(ClientRun& run) {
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
    run.world.reset();
    if (run.view) DestroyWorldView(*run.view);
    run.view.reset();
    // SDL textures die with their renderer, so textures held by the parts above must be released
    // before it.
    run.renderer_holder.reset();
    run.surface_holder.reset();
    // Swapping with an empty vector gives up the storage too, which clear() would keep.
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
