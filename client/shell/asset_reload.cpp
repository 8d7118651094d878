/*
 * Reads the data files again into a running client and swaps the results in. The frame comes
 * first, then the world, then the interface assets and effects; a step reports its own failure
 * through Fail and returns nothing, so the next one runs regardless. In the world step the
 * hand-over callback sets a starting position that the command line may then replace.
 */
#include "client/shell/asset_reload.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "client/data/interface_frame.h"
#include "client/render/argb_texture.h"
#include "client/render/interface_assets.h"
#include "client/session/entity_model.h"
#include "client/session/local_walking.h"
#include "client/session/look_overrides.h"
#include "client/shell/client_run.h"
#include "client/shell/demo_injection.h"
#include "client/shell/error_box.h"

namespace {

void Fail(const ClientRun& run, const char* prefix, const std::string& error) {
    ShowErrorBox(prefix + error, run.input.capture_mode);
}

void ReloadFrame(ClientRun& run) {
    std::string error;
    ArgbImage decoded;
    std::uint64_t entry_count = 0;
    if (!LoadInterfaceFrame(run.data_folder, decoded, entry_count, error))
        return Fail(run, "Muat ulang gagal: ", error);
    ArgbImage frame = WidenInterfaceFrame(decoded);
    SDL_Texture* texture = CreateArgbTexture(run.renderer, frame, &error);
    if (texture == nullptr) return Fail(run, "Muat ulang gagal: ", error);
    if (run.frame_texture != nullptr) SDL_DestroyTexture(run.frame_texture);
    if (run.frame_texture_x2 != nullptr) SDL_DestroyTexture(run.frame_texture_x2);
    run.frame_texture = texture;
    // The doubled texture and the coverage are rebuilt from interface_frame when next asked for,
    // so dropping them here keeps those of the old picture from being used with the new one.
    run.frame_texture_x2 = nullptr;
    run.frame_coverage.reset();
    run.interface_frame = std::move(frame);
    run.xint_entry_count = entry_count;
    std::puts("Asset asli dimuat ulang dari Xint.dat.");
    std::fflush(stdout);
}

void ReloadWorldAssets(ClientRun& run) {
    WorldState& world = *run.world;
    std::string error;
    if (!LoadAssetCatalogue(*run.view, run.data_folder, run.character_data_path, run.map_file, error,
                            HandOverToWorld(world))) {
        return Fail(run, "Muat ulang map gagal: ", error);
    }
    const CommandLineOptions& options = run.options;
    // Both must be given: 0, 0 moves the character there, while 12, -1 keeps the position set by
    // the hand-over.
    if (options.position_x >= 0 && options.position_y >= 0) {
        SetLocalPosition(world, options.position_x, options.position_y);
    }
    SetLocalArmorLook(world, options.body_style);
    if (options.asset_demo) AddSampleEntities(world);
    // Comes last; a failure is only reported, and what was placed above stays.
    if (options.packet_demo && !InjectDemoWorldPackets(*run.session, world, error)) {
        Fail(run, "Demo packet gagal dimuat ulang: ", error);
    }
}

}  // namespace

AssetHandOverCallback HandOverToWorld(WorldState& world) {
    // Holds the world by reference, so the world must outlive the callback.
    return [&world](WorldView&, std::int32_t x, std::int32_t y) {
        ClearEntities(world);
        SetLocalPosition(world, x, y);
    };
}

void ReloadAssets(ClientRun& run) {
    ReloadFrame(run);
    ReloadWorldAssets(run);
    std::string error;
    if (!LoadInterfaceAssets(*run.ui, run.data_folder, error)) Fail(run, "Muat ulang UI gagal: ", error);
    const CommandLineOptions& options = run.options;
    if (!LoadEffects(*run.effects, options.effect_data.empty() ? run.data_folder : options.effect_data, error)) {
        Fail(run, "Muat ulang EFFECT.EPF/TBL gagal: ", error);
    }
}
