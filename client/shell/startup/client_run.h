// Every long-lived object of one run of the client, in the order the start-up creates them, and their release in
// the reverse order. The entry function owns one record for the whole run; an object the start-up did not reach
// is empty and releasing it does nothing, so every end of the run, early or late, releases through the same path.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/data/archives/asset_folder.h"
#include "client/data/archives/data_folder.h"
#include "client/data/audio/audio.h"
#include "client/data/maps/map_cache_writer.h"
#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/world/world_view.h"
#include "client/market/market_panel.h"
#include "client/render/textures/hidden_copies.h"
#include "client/render/world/map_scene.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/map_change.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/frame/focus_probe.h"
#include "client/shell/frame/frame_loop_records.h"
#include "client/shell/frame/window_stretch.h"
#include "client/shell/input/game_input_state.h"
#include "client/shell/input/request_sink.h"
#include "client/shell/preview/capture_counters.h"
#include "client/shell/preview/capture_requests.h"
#include "client/shell/scripted/scripted_page_state.h"
#include "client/shell/settings/command_line.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/settings/window_sizing.h"
#include "client/shell/startup/embedded_patcher.h"
#include "client/shell/startup/run_flags.h"
#include "client/shell/startup/self_test_context.h"
#include "client/shell/startup/startup_window.h"
#include "client/ui/state/login_screen_state.h"
#include "client/ui/state/ui_state.h"

struct AssetReload;

// The window size of a run until a settings file gives another.
inline constexpr WindowSize kDefaultWindowSize{968, 660};

struct ClientRun {
    CommandLineOptions options;
    std::string error;  // the out parameter of every loading step
    StartupWindow startup;

    std::filesystem::path window_state_path;
    WindowSize remembered_size = kDefaultWindowSize;
    WindowSize game_size = kDefaultWindowSize;

    ExtractedAssets assets;  // the unpacked asset package
    std::filesystem::path package_path;
    PatcherRetry patcher_retry;  // a patcher refresh that found the patcher in use, tried again meanwhile

    std::filesystem::path data_folder;
    std::filesystem::path hd_package_path;
    std::filesystem::path graphics_settings_path;  // where the graphics choice is written; empty: nowhere
    std::filesystem::path character_data_path;
    std::filesystem::path map_file;
    std::filesystem::path maps_folder;

    ArgbImage interface_frame;  // widened to 704x480
    std::uint64_t xint_entry_count = 0;

    std::vector<RequiredArchiveRecord> archives;
    SurfaceHolder surface_holder;
    RendererHolder renderer_holder;

    std::optional<WorldView> view;
    std::optional<WorldState> world;
    std::optional<ProtocolSession> session;
    std::optional<UiState> ui;
    std::filesystem::path custom_options_path;
    std::optional<EffectPlayer> effects;
    std::optional<AudioManager> audio;
    MapChangeContext map_change;      // the map loader's context, set up with the session's peers
    MapCacheWriter map_cache_writer;  // the world's map caches are written on its thread

    // After SDL is initialised: the game window, its renderer and targets, the connection and the frame loop.
    bool sdl_owned = false;  // the run initialised SDL, or took it over with the start-up window
    bool startup_window_reused = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    RendererChoice renderer_choice;
    std::filesystem::path user_renderer_settings_path;
    SDL_Texture* logical_target = nullptr;       // 704x480, the game screen in logical pixels
    SDL_Texture* presentation_target = nullptr;  // 1408x960, the composed picture copied into the window
    SDL_Texture* hd_detail_target = nullptr;     // 1408x960, the world at twice the resolution; HD runs only
    WindowStretchCache window_stretch;           // the letterbox's stretched picture, where our own stretch serves
    SceneOverlayCallback scene_overlay;          // the effect layer on the floor of the map scene
    EntityOverlayCallback entity_overlay;        // the effects on each entity the scene draws
    FocusProbe focus_probe;
    std::unique_ptr<ServerConnection> connection;           // may be empty
    SDL_Texture* frame_texture = nullptr;                   // the interface frame picture
    SDL_Texture* frame_texture_x2 = nullptr;                // the same with every pixel doubled, made for the HD pass
    std::optional<std::vector<SDL_Rect>> frame_coverage;    // where the frame picture is not clear, found on first use
    bool frame_coverage_opaque = false;                     // with it: the picture has no half-clear pixel
    std::optional<HiddenArea> frame_hidden_area;            // where the picture covers the bands, found on first use
    std::optional<std::vector<SDL_Rect>> frame_band_parts;  // the parts of the bands it leaves to be seen, with it
    std::shared_ptr<AssetReload> asset_reload;  // a Ctrl+F5 reload, from its request until its stores are in place
    std::optional<MarketPanel> market;
    LoginScreenState login;
    GameInputState input;
    CaptureCounters capture;                    // what a capture run counted instead of sending
    CaptureRequests capture_requests{capture};  // the sink that counts them
    ScriptedPageState scripted;
    FrameLoopState loop;

    // What the start-up found out about the run.
    RunFlags flags;
    bool power_throttling_disabled = false;
    bool remembered_size_loaded = false;
    bool game_size_loaded = false;
    bool asset_package_in_use = false;
    bool hd_package_present = false;
    int graphics_profile = 0;  // 0 classic, 1 HD
    WindowSize game_window_size = kDefaultWindowSize;
    std::vector<WindowSize> replaced_window_sizes;  // said to be too large for the system, each once

    ClientRun() = default;
    ~ClientRun();
    ClientRun(const ClientRun&) = delete;
    ClientRun& operator=(const ClientRun&) = delete;
};

// Where the game screen's checked requests go: a capture run keeps them (capture_requests), any other run sends
// them (LiveRequests).
RequestSink& Requests(ClientRun& run);

// After the frame loop: saves the control options (not on the multiclient page) and, in an interactive run, the
// window sizes ("[Window] Gagal menyimpan ukuran window terakhir." when that fails). Returns the exit code.
int FinishClientRun(ClientRun& run);

// Releases what exists in the reverse order of creation. First what belongs to the renderer, while it exists (the
// targets and the frame texture, the interface's, world's and effects' textures), then the renderer, the window
// and SDL; then the loop's objects, the connection, the audio, the effects, the interface, the session, the
// pending map-cache saves (waited for), the world, the holders and archive list, the unpacked asset package's
// folder, and the start-up window (which shuts SDL down when it still holds it). The destructor calls it; a second
// call does nothing.
void ReleaseClientRun(ClientRun& run);
