// A client run of the sample install on a software renderer, set up the way the start-up sets up the game screen:
// the asset catalogue and the main HD bank, the session, the interface with its assets and frame picture, the
// effects, the sound archives left closed, the market, the logical and presentation targets (and the HD detail
// target when asked) and the scene's two callbacks. The renderer draws into a memory surface of the window's size,
// so no video driver is needed. Header only: the shell tests and the frame benchmark include it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "client/data/interface/interface_frame.h"
#include "client/data/sprites/running_effects.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/world/preview_settings.h"
#include "client/session/packets/session_wiring.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "client/ui/text/chat_log.h"
#include "tests/support/busy_crowd.h"
#include "tests/support/sample_install.h"

struct SampleClientRun {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    bool ready = false;
    std::string error;
    SDL_Point start_cell{0, 0};  // the start-up map's middle, where the start-up puts the local character

    // `graphics_profile` 0 classic, 1 HD; the HD detail target exists when asked (as with --hd-preview). A window
    // surface without alpha (SDL_PIXELFORMAT_RGB888) reads back as a real window does.
    SampleClientRun(int width, int height, int graphics_profile, bool hd_detail_target,
                    Uint32 window_format = SDL_PIXELFORMAT_ARGB8888) {
        ready = SetUp(width, height, graphics_profile, hd_detail_target, window_format);
    }
    // The run releases the renderer; the surface it drew into goes after it.
    ~SampleClientRun() {
        run.reset();
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    SampleClientRun(const SampleClientRun&) = delete;
    SampleClientRun& operator=(const SampleClientRun&) = delete;

    bool SetUp(int width, int height, int graphics_profile, bool hd_detail_target, Uint32 window_format) {
        ClientRun& r = *run;
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, window_format);
        r.window_stretch.windowless_surface = surface;
        if (surface == nullptr || (r.renderer = SDL_CreateSoftwareRenderer(surface)) == nullptr) {
            error = SDL_GetError();
            return false;
        }
        r.data_folder = SampleDataFolder();
        if (!LoadInterfaceFrame(r.data_folder, r.interface_frame, r.xint_entry_count, error)) return false;
        r.interface_frame = WidenInterfaceFrame(r.interface_frame);
        WorldView& view = r.view.emplace();
        InitWorldView(view);
        const auto note_start = [this](WorldView&, std::int32_t x, std::int32_t y) { start_cell = {x, y}; };
        if (!LoadSampleInstall(view, error, note_start)) return false;
        r.graphics_profile = graphics_profile;
        SetHdProfileActive(view, graphics_profile == 1);
        if (!MakeStores()) return false;

        r.logical_target = CreateFrameTarget(r.renderer, kLogicalWidth, kLogicalHeight, SDL_ScaleModeNearest);
        r.presentation_target =
            CreateFrameTarget(r.renderer, kLogicalWidth * 2, kLogicalHeight * 2, SDL_ScaleModeLinear);
        if (hd_detail_target) {
            r.hd_detail_target =
                CreateFrameTarget(r.renderer, kLogicalWidth * 2, kLogicalHeight * 2, SDL_ScaleModeNearest);
        }
        r.frame_texture = CreateArgbTexture(r.renderer, r.interface_frame, &error);
        if (r.logical_target == nullptr || r.presentation_target == nullptr || r.frame_texture == nullptr ||
            (hd_detail_target && r.hd_detail_target == nullptr)) {
            if (error.empty()) error = SDL_GetError();
            return false;
        }
        InitMarketPanel(r.market.emplace());
        CreateSceneOverlayCallbacks(r);
        r.input.running = true;
        return true;
    }

    // Another drawing on the same renderer, targets and loaded catalogue, as if the run had just been set up: the
    // world, session, interface, effects, audio and market made afresh, the loop's, input's, login's, scripted
    // page's and capture's state and the command line emptied, the view's textures released and its current map
    // and preview settings put back as the load left them. (The catalogue is what takes long to load.)
    bool Renew() {
        ClientRun& r = *run;
        DropStores();
        r.options = CommandLineOptions{};
        r.flags = RunFlags{};
        r.loop = FrameLoopState{};
        r.input = GameInputState{};
        InitLoginScreenState(r.login);
        r.scripted = ScriptedPageState{};
        r.capture = CaptureCounters{};
        r.map_change = MapChangeContext{};
        RestoreLoadedView();
        if (!MakeStores()) return false;
        InitMarketPanel(r.market.emplace());
        CreateSceneOverlayCallbacks(r);
        r.input.running = true;
        return true;
    }

    ClientRun& Run() { return *run; }
    SDL_Renderer* Renderer() const { return run->renderer; }

private:
    // What a drawing may change in the loaded view.
    struct LoadedViewState {
        std::int32_t map_width = 0;
        std::int32_t map_height = 0;
        std::vector<MapCell> map_cells;
        std::vector<std::uint8_t> map_received;
        std::uint64_t map_received_count = 0;
        WorldView settings;  // only the preview settings are kept here
        bool saved = false;
    };
    LoadedViewState loaded_view;

    // The world, the session, the interface with its assets, the effects and the sound archives left closed,
    // linked to each other; the first time also notes the loaded view's state for Renew.
    bool MakeStores() {
        ClientRun& r = *run;
        WorldView& view = *r.view;
        if (!loaded_view.saved) SaveLoadedView();
        WorldState& world = r.world.emplace();
        ConstructWorldState(world, view);
        ProtocolSession& session = r.session.emplace();
        ConstructProtocolSession(session, world);
        UiState& ui = r.ui.emplace();
        InitUiState(ui);
        InstallTextMeasurer(ui);
        if (!LoadInterfaceAssets(ui, r.data_folder, error)) return false;
        LinkSessionInterface(session, &ui, r.map_change);
        EffectPlayer& effects = r.effects.emplace();
        InitEffectPlayer(effects);
        if (!LoadEffects(effects, r.data_folder, error)) return false;
        AudioManager& audio = r.audio.emplace();
        InitAudioManager(audio);
        LinkSessionEffects(session, &effects, &audio);
        EnableHdTextPass(ui);
        return true;
    }

    // The stores in the order the run releases them, their textures while the renderer exists.
    void DropStores() {
        ClientRun& r = *run;
        r.market.reset();
        if (r.audio) DestroyAudioManager(*r.audio);
        r.audio.reset();
        if (r.effects) ReleaseEffects(*r.effects);
        r.effects.reset();
        if (r.ui) {
            ReleaseUiTextures(*r.ui);
            DestroyUiState(*r.ui);
        }
        r.ui.reset();
        if (r.session) DestroyProtocolSession(*r.session);
        r.session.reset();
        r.world.reset();
    }

    void SaveLoadedView() {
        const WorldView& view = *run->view;
        loaded_view.map_width = view.map_grid.width;
        loaded_view.map_height = view.map_grid.height;
        loaded_view.map_cells = view.map_grid.cells;
        loaded_view.map_received = view.map_grid.received;
        loaded_view.map_received_count = view.map_grid.received_count;
        CopyPreviewSettings(view, loaded_view.settings);
        loaded_view.saved = true;
    }

    void RestoreLoadedView() {
        WorldView& view = *run->view;
        view.map_grid.width = loaded_view.map_width;
        view.map_grid.height = loaded_view.map_height;
        view.map_grid.cells = loaded_view.map_cells;
        view.map_grid.received = loaded_view.map_received;
        view.map_grid.received_count = loaded_view.map_received_count;
        CopyPreviewSettings(loaded_view.settings, view);
    }

    static void CopyPreviewSettings(const WorldView& from, WorldView& to) {
        to.hd_profile_active = from.hd_profile_active;
        to.hd_online_preview = from.hd_online_preview;
        to.mantle_preview = from.mantle_preview;
        to.mantle_preview_colour = from.mantle_preview_colour;
        to.mantle_preview_idle = from.mantle_preview_idle;
        to.head_study_hair = from.head_study_hair;
        to.head_study_crown = from.head_study_crown;
        to.head_study_preview = from.head_study_preview;
        to.hd_mapped_body = from.hd_mapped_body;
        to.local_pose_override = from.local_pose_override;
        to.weapon_frame_offset = from.weapon_frame_offset;
        to.hd_preview.pose = from.hd_preview.pose;
    }
};

// A busy scene around the local player at (250, 250) of a 500 x 500 map tiled from the sample town map: 100
// creatures stepping and acting, 50 characters, health bars, speech bubbles and damage numbers over some of them,
// an effect on every tenth entity and a few on cells, and a chat log of 100 lines. The world clock starts at
// `clock_ms`. False with the reason when the map cannot be made.
inline bool FillBusyScene(ClientRun& run, std::uint64_t clock_ms, std::string& error) {
    constexpr std::int32_t kSide = 500;
    constexpr std::int32_t kCentre = 250;
    WorldState& world = *run.world;
    if (!TileSampleTownMap(*run.view, world, kSide, error)) return false;
    SetLocalPosition(world, kCentre, kCentre);
    world.clock_ms = clock_ms;
    AddBusyCrowd(world, kCentre, clock_ms);
    EffectPlayer& effects = *run.effects;
    const std::uint32_t effect = FirstPlayableEffectId(effects);
    UiState& ui = *run.ui;
    for (std::uint32_t i = 0; i < kBusyCreatureCount; ++i) {
        const std::uint32_t id = kBusyFirstCreatureId + i;
        if (i % 10 == 0) StartEffectOnEntity(effects, effect, id, 600);
        if (i % 7 == 0) SetHealthBar(world, id, 0, static_cast<std::uint8_t>(20 + i % 80));
        if (i % 9 == 0) AddDamageNumber(ui, id, static_cast<std::int32_t>(10 + i), 0);
    }
    for (std::uint32_t id = 1; id <= kBusyCharacterCount; ++id) {
        if (id % 10 == 0) StartEffectOnEntity(effects, effect, id, 600);
        if (id % 12 == 0) AddSpeechBubble(ui, id, 0, "Halo dari Padang Uji!");
    }
    for (std::uint16_t i = 0; i < 4; ++i) {
        StartEffectAtCell(effects, effect, static_cast<std::uint16_t>(kCentre - 4 + 3 * i), kCentre + 2, 600);
    }
    for (int i = 0; i < 100; ++i) AddChatLogEntry(ui, 0, "Sari: baris obrolan nomor " + std::to_string(i));
    return true;
}
