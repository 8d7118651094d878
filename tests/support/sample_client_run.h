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
#include "client/data/map_file.h"
#include "client/data/map_grid.h"
#include "client/data/running_effects.h"
#include "client/render/argb_texture.h"
#include "client/render/interface_assets.h"
#include "client/render/preview_settings.h"
#include "client/render/text_measure.h"
#include "client/session/entity_model.h"
#include "client/session/local_walking.h"
#include "client/session/session_wiring.h"
#include "client/session/world_map.h"
#include "client/shell/client_run.h"
#include "client/shell/frame_drawing.h"
#include "client/ui/chat_log.h"
#include "client/ui/damage_numbers.h"
#include "client/ui/speech_bubbles.h"
#include "client/ui/ui_state_accessors.h"
#include "client/ui/ui_state_lifecycle.h"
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
    MapGrid town;
    if (!LoadMapFile(town, SampleInstallRoot() / "maps" / "TCM000002.tcm", error) ||
        !SetMapSize(world, kSide, kSide, error)) {
        return false;
    }
    MapGrid& grid = run.view->map_grid;
    for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < kSide; ++x) {
            grid.cells[static_cast<std::size_t>(y) * kSide + x] =
                town.cells[static_cast<std::size_t>(y % town.height) * town.width + x % town.width];
        }
    }
    SetLocalPosition(world, kCentre, kCentre);
    world.clock_ms = clock_ms;
    static constexpr std::uint8_t kActions[] = {1, 6, 22, 25, 3};
    EffectPlayer& effects = *run.effects;
    const std::uint32_t effect = FirstPlayableEffectId(effects);
    UiState& ui = *run.ui;
    for (std::uint32_t i = 0; i < 100; ++i) {
        CreatureEntity creature;
        creature.id = 0x40000000 + i;
        creature.x = kCentre - 9 + static_cast<std::int32_t>(i % 19);
        creature.y = kCentre - 7 + static_cast<std::int32_t>(i / 19 * 3 % 15);
        creature.previous_x = creature.x - 1;
        creature.previous_y = creature.y;
        creature.direction = static_cast<std::uint8_t>(i % 4);
        creature.look = static_cast<std::uint16_t>(i % 20);
        creature.move_start_ms = clock_ms;
        creature.moving = true;
        creature.action = {kActions[i % 5], {}, clock_ms, 200, 0};
        AddOrUpdateCreature(world, creature);
        if (i % 10 == 0) StartEffectOnEntity(effects, effect, creature.id, 600);
        if (i % 7 == 0) SetHealthBar(world, creature.id, 0, static_cast<std::uint8_t>(20 + i % 80));
        if (i % 9 == 0) AddDamageNumber(ui, creature.id, static_cast<std::int32_t>(10 + i), 0);
    }
    for (std::uint32_t id = 1; id <= 50; ++id) {
        CharacterEntity character = ConstructCharacterEntity();
        character.id = id;
        character.x = character.previous_x = kCentre - 8 + static_cast<std::int32_t>(id % 17);
        character.y = character.previous_y = kCentre - 6 + static_cast<std::int32_t>(id / 4);
        character.direction = static_cast<std::uint8_t>(id % 4);
        character.name = "Pemain" + std::to_string(id);
        character.name_present = true;
        AddOrUpdateCharacter(world, character);
        if (id % 10 == 0) StartEffectOnEntity(effects, effect, id, 600);
        if (id % 12 == 0) AddSpeechBubble(ui, id, 0, "Halo dari Padang Uji!");
    }
    for (std::uint16_t i = 0; i < 4; ++i) {
        StartEffectAtCell(effects, effect, static_cast<std::uint16_t>(kCentre - 4 + 3 * i), kCentre + 2, 600);
    }
    for (int i = 0; i < 100; ++i) AddChatLogEntry(ui, 0, "Sari: baris obrolan nomor " + std::to_string(i));
    return true;
}
