#include "client/shell/startup/asset_reload.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "client/data/interface/interface_frame.h"
#include "client/data/sprites/running_effects.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/textures/argb_texture.h"
#include "client/session/packets/map_change.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/preview/demo_injection.h"
#include "client/shell/startup/client_run.h"
#include "client/shell/startup/error_box.h"

namespace fs = std::filesystem;

// One reload: what the worker reads from, copied so that it touches nothing of the run, and what each step read.
// The worker writes the steps' members and then sets `done`; the frame thread reads them only after that.
struct AssetReload {
    fs::path data_folder;
    fs::path character_data;
    fs::path map_file;
    fs::path effect_folder;

    bool frame_read = false;
    ArgbImage frame;  // widened
    std::uint64_t xint_entry_count = 0;
    std::string frame_error;

    bool world_read = false;
    std::unique_ptr<WorldView> world = std::make_unique<WorldView>();
    std::int32_t hand_over_x = 0;
    std::int32_t hand_over_y = 0;
    std::string world_error;

    bool ui_read = false;
    std::unique_ptr<UiState> ui = std::make_unique<UiState>();
    std::string ui_error;

    bool effects_read = false;
    std::unique_ptr<EffectPlayer> effects = std::make_unique<EffectPlayer>();
    std::string effects_error;

    int steps_taken = 0;  // of the three, by the frame thread once the worker is done
    std::atomic<bool> done{false};
    std::atomic<bool> dropped{false};  // the run ends: the steps still to come are skipped
    std::thread worker;

    AssetReload() = default;
    AssetReload(const AssetReload&) = delete;
    AssetReload& operator=(const AssetReload&) = delete;
    ~AssetReload() {
        dropped = true;
        if (worker.joinable()) worker.join();
        // A world that was never taken may hold the death-ghost picture.
        if (world) ReleaseWorldTextures(*world);
    }
};

namespace {

void Fail(const ClientRun& run, const char* prefix, const std::string& error) {
    ShowErrorBox(prefix + error, run.input.capture_mode);
}

// The worker: reads and decodes every step's files, touching no renderer.
void ReadStores(AssetReload& reload) {
    ArgbImage decoded;
    reload.frame_read = LoadInterfaceFrame(reload.data_folder, decoded, reload.xint_entry_count, reload.frame_error);
    if (reload.frame_read) reload.frame = WidenInterfaceFrame(decoded);
    if (!reload.dropped) {
        InitWorldView(*reload.world);
        reload.world_read =
            LoadAssetCatalogue(*reload.world, reload.data_folder, reload.character_data, reload.map_file,
                               reload.world_error, [&reload](WorldView&, std::int32_t x, std::int32_t y) {
                                   reload.hand_over_x = x;
                                   reload.hand_over_y = y;
                               });
    }
    if (!reload.dropped) reload.ui_read = ReadInterfaceAssets(*reload.ui, reload.data_folder, reload.ui_error);
    if (!reload.dropped) {
        InitEffectPlayer(*reload.effects);
        reload.effects_read = LoadEffects(*reload.effects, reload.effect_folder, reload.effects_error);
    }
    // SDL keeps an error text per thread; a thread SDL did not start must free it itself.
    SDL_TLSCleanup();
    reload.done.store(true, std::memory_order_release);
}

void TakeFrame(ClientRun& run, AssetReload& reload) {
    if (!reload.frame_read) return Fail(run, "Muat ulang gagal: ", reload.frame_error);
    // A picture of the old size goes into the old textures: textures made anew cost the frame their fresh pages.
    if (!RefillArgbTexture(run.frame_texture, reload.frame)) {
        std::string error;
        SDL_Texture* texture = CreateArgbTexture(run.renderer, reload.frame, &error);
        if (texture == nullptr) return Fail(run, "Muat ulang gagal: ", error);
        if (run.frame_texture != nullptr) SDL_DestroyTexture(run.frame_texture);
        run.frame_texture = texture;
    }
    if (run.frame_texture_x2 != nullptr && !FillDoubledFramePicture(run.frame_texture_x2, reload.frame)) {
        SDL_DestroyTexture(run.frame_texture_x2);
        run.frame_texture_x2 = nullptr;
    }
    run.frame_coverage.reset();
    run.frame_hidden_area.reset();
    run.frame_band_parts.reset();
    run.loop.game_screen_steps = 0;
    run.interface_frame = std::move(reload.frame);
    run.xint_entry_count = reload.xint_entry_count;
    std::puts("Asset asli dimuat ulang dari Xint.dat.");
    std::fflush(stdout);
}

void TakeWorld(ClientRun& run, AssetReload& reload) {
    if (!reload.world_read) return Fail(run, "Muat ulang map gagal: ", reload.world_error);
    WorldState& world = *run.world;
    if (run.map_change.current_map != kNoCurrentMap) {
        // On a map the server sent, its cells, the entities and the own character's place and look are the
        // server's: only the assets change (the start-up map and the command line's placings would leave the
        // player on another map than the server's, unable to walk).
        MapGrid grid = std::move(run.view->map_grid);
        TakeWorldAssets(*run.view, *reload.world);
        run.view->map_grid = std::move(grid);
        ++world.map_revision;
        return;
    }
    TakeWorldAssets(*run.view, *reload.world);
    HandOverToWorld(world)(*run.view, reload.hand_over_x, reload.hand_over_y);
    const CommandLineOptions& options = run.options;
    if (options.position_x >= 0 && options.position_y >= 0) {
        SetLocalPosition(world, options.position_x, options.position_y);
    }
    SetLocalArmorLook(world, options.body_style);
    if (options.asset_demo) AddSampleEntities(world);
    std::string error;
    if (options.packet_demo && !InjectDemoWorldPackets(*run.session, world, error)) {
        Fail(run, "Demo packet gagal dimuat ulang: ", error);
    }
}

void TakeInterfaceAndEffects(ClientRun& run, AssetReload& reload) {
    std::string error;
    if (!reload.ui_read) {
        Fail(run, "Muat ulang UI gagal: ", reload.ui_error);
    } else if (!TakeInterfaceAssets(*run.ui, *reload.ui, error)) {
        Fail(run, "Muat ulang UI gagal: ", error);
    }
    if (reload.effects_read) {
        TakeEffects(*run.effects, *reload.effects);
    } else {
        // The old bank stays, but no effect of the old run keeps playing.
        ClearActiveEffects(*run.effects);
        Fail(run, "Muat ulang EFFECT.EPF/TBL gagal: ", reload.effects_error);
    }
}

}  // namespace

AssetHandOverCallback HandOverToWorld(WorldState& world) {
    return [&world](WorldView&, std::int32_t x, std::int32_t y) {
        ClearEntities(world);
        SetLocalPosition(world, x, y);
    };
}

void StartAssetReload(ClientRun& run) {
    if (run.asset_reload) return;
    auto reload = std::make_shared<AssetReload>();
    reload->data_folder = run.data_folder;
    reload->character_data = run.character_data_path;
    reload->map_file = run.map_file;
    reload->effect_folder = run.options.effect_data.empty() ? run.data_folder : run.options.effect_data;
    reload->worker = std::thread(ReadStores, std::ref(*reload));
    run.asset_reload = std::move(reload);
}

bool IsAssetReloadRunning(const ClientRun& run) {
    return run.asset_reload != nullptr;
}

void FinishAssetReload(ClientRun& run) {
    if (!run.asset_reload || !run.asset_reload->done.load(std::memory_order_acquire)) return;
    AssetReload& reload = *run.asset_reload;
    if (reload.worker.joinable()) reload.worker.join();
    // One step between two frames, so that the textures each makes and the stores each lets go never fall on one
    // frame together.
    switch (reload.steps_taken++) {
        case 0:
            return TakeFrame(run, reload);
        case 1:
            return TakeWorld(run, reload);
        default:
            break;
    }
    const std::shared_ptr<AssetReload> ended = std::move(run.asset_reload);
    TakeInterfaceAndEffects(run, *ended);
}

void ReloadAssets(ClientRun& run) {
    StartAssetReload(run);
    if (!run.asset_reload) return;
    run.asset_reload->worker.join();
    while (run.asset_reload) FinishAssetReload(run);
}
