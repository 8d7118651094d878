// A client run of the sample install on a software renderer, set up the way the start-up sets up the game screen:
// the asset catalogue and the main HD bank, the session, the interface with its assets and frame picture, the
// effects, the sound archives left closed, the market, the logical and presentation targets (and the HD detail
// target when asked) and the scene's two callbacks. The renderer draws into a memory surface of the window's size,
// so no video driver is needed. Header only: the shell tests and the frame benchmark include it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "client/data/interface_frame.h"
#include "client/data/running_effects.h"
#include "client/render/argb_texture.h"
#include "client/render/interface_assets.h"
#include "client/render/preview_settings.h"
#include "client/render/text_measure.h"
#include "client/session/entity_model.h"
#include "client/session/local_walking.h"
#include "client/session/session_wiring.h"
#include "client/shell/client_run.h"
#include "client/shell/frame_drawing.h"
#include "client/ui/chat_log.h"
#include "client/ui/damage_numbers.h"
#include "client/ui/speech_bubbles.h"
#include "client/ui/ui_state_accessors.h"
#include "client/ui/ui_state_lifecycle.h"
#include "tests/support/busy_crowd.h"
#include "tests/support/sample_install.h"

struct SampleClientRun {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    bool ready = false;
    std::string error;

    // `graphics_profile` 0 classic, 1 HD; the HD detail target exists when asked (as with --hd-preview).
    SampleClientRun(int width, int height, int graphics_profile, bool hd_detail_target) {
        ready = SetUp(width, height, graphics_profile, hd_detail_target);
    }
    // The run releases the renderer; the surface it drew into goes after it.
    ~SampleClientRun() {
        run.reset();
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    SampleClientRun(const SampleClientRun&) = delete;
    SampleClientRun& operator=(const SampleClientRun&) = delete;

    bool SetUp(int width, int height, int graphics_profile, bool hd_detail_target) {
        ClientRun& r = *run;
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr || (r.renderer = SDL_CreateSoftwareRenderer(surface)) == nullptr) {
            error = SDL_GetError();
            return false;
        }
        r.data_folder = SampleDataFolder();
        if (!LoadInterfaceFrame(r.data_folder, r.interface_frame, r.xint_entry_count, error)) return false;
        r.interface_frame = WidenInterfaceFrame(r.interface_frame);
        WorldView& view = r.view.emplace();
        InitWorldView(view);
        WorldState& world = r.world.emplace();
        ConstructWorldState(world, view);
        if (!LoadSampleInstall(view, error)) return false;
        r.graphics_profile = graphics_profile;
        SetHdProfileActive(view, graphics_profile == 1);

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

    ClientRun& Run() { return *run; }
    SDL_Renderer* Renderer() const { return run->renderer; }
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
