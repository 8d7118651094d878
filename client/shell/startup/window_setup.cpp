/*
 * Brings a loaded client to the point where its frame loop can start, by running five phases in a
 * fixed order over one shared ClientRun. The window comes first, then the renderer and its
 * targets, then effects and sound, the server connection, and last the frame texture with the
 * loop's state. Each phase uses what earlier ones stored in the run, so the order matters. A phase
 * that yields an exit code stops the sequence, while trouble with sound or the automatic login is
 * only reported.
 */
#include "client/shell/startup/window_setup.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "client/data/sprites/running_effects.h"
#include "client/data/world/world_hd_assets.h"
#include "client/market/market_link.h"
#include "client/render/textures/argb_texture.h"
#include "client/session/connection/login_handshake.h"
#include "client/session/packets/session_wiring.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/startup/client_run.h"
#include "client/shell/startup/error_box.h"
#include "client/shell/startup/run_preparation.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/terminal_text.h"
#include "platform/process.h"
#include "platform/secure_memory.h"

namespace {

using PhaseEnd = std::optional<int>;

// Twice the logical screen each way, 1408x960, so one logical pixel covers a 2x2 block.
constexpr int kHdTargetWidth = kLogicalWidth * 2;
constexpr int kHdTargetHeight = kLogicalHeight * 2;
constexpr std::int32_t kEffectDemoX = 250;
constexpr std::int32_t kEffectDemoY = 204;
constexpr std::int16_t kEffectDemoSeconds = 3600;
// The study's imported effects are asked to run 0xFFFF seconds; as a 16-bit signed count that is -1, which plays
// their lanes once.
constexpr std::int16_t kEffectStudySeconds = static_cast<std::int16_t>(0xFFFF);
constexpr std::uint32_t kEffectDemoAdvanceMs = 250;

// Shows the text and gives exit code 1, so that a phase can fail in a single return statement.
PhaseEnd FailWindow(const ClientRun& run, const std::string& text) {
    ShowErrorBox(text, run.flags.capture_mode);
    return 1;
}

// Copies the text at once, since a later SDL call may overwrite SDL's own buffer.
std::string SdlError() {
    return SDL_GetError();
}

// Phase 16: SDL and the game window, at sizes this system takes.
PhaseEnd OpenGameWindow(ClientRun& run) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // When the start-up window already runs video and events, only audio is added. The start-up
    // record remains SDL's owner until the handover below.
    if (run.startup.sdl_started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FailWindow(run, "SDL_Init gagal: " + SdlError());
    } else {
        // Set before SDL_Init, so the run counts as the owner even when the initialisation fails
        // part-way.
        run.sdl_owned = true;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
            return FailWindow(run, "SDL_Init gagal: " + SdlError());
        }
    }
    SetGameScreenModes(run);
    // This 0 is a present value, exit code 0, and not the empty result that lets the next phase
    // run.
    if (!ShowStartupProgress(run.startup, kStageReady, 100)) return 0;
    // Fitting asks SDL for the largest window, so it has to wait until video runs.
    run.game_window_size = FitWindowToSystem(run, run.game_window_size);
    if (run.remembered_size_loaded) run.remembered_size = FitWindowToSystem(run, run.remembered_size);

    if (run.startup.window != nullptr) {
        run.window = run.startup.window;
        run.startup_window_reused = true;
    } else {
        const bool hidden = run.flags.capture_mode || run.flags.multiclient_page;
        // A capture run gets exactly the logical size unless it draws the HD page; other new
        // windows take the fitted size.
        const WindowSize size = run.flags.capture_mode && !run.flags.hd_capture_page
                                    ? WindowSize{kLogicalWidth, kLogicalHeight}
                                    : run.game_window_size;
        run.window =
            SDL_CreateWindow(kClientTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
        if (run.window == nullptr) return FailWindow(run, "Jendela SDL2 gagal dibuat: " + SdlError());
    }
    SDL_SetWindowMinimumSize(run.window, kLogicalWidth, kLogicalHeight);
    SDL_SetWindowTitle(run.window, kClientTitle);
    if (run.startup_window_reused) {
        const WindowSize size = run.remembered_size_loaded ? run.remembered_size : run.game_window_size;
        SDL_SetWindowSize(run.window, size.width, size.height);
        SDL_RaiseWindow(run.window);
        SDL_SetWindowInputFocus(run.window);
        // SDL allows one renderer per window, so the software renderer must go before the next
        // phase creates the game's own. It also has to go before the detach, which would drop the
        // only pointer to it.
        ReleaseStartupRenderer(run.startup);
        // From here the run destroys the window and shuts SDL down, not the start-up window's record.
        DetachStartupWindow(run.startup);
        run.sdl_owned = true;
    }
    return {};
}

// Phase 17: the renderer and the render targets.
PhaseEnd CreateRendererAndTargets(ClientRun& run) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    run.user_renderer_settings_path = GetUserRendererSettingsPath();
    run.renderer_choice = ChooseRendererDriver(GetPortableRendererSettingsPath(), run.user_renderer_settings_path,
                                               platform::GetEnvironment("SDL_RENDER_DRIVER"));
    PrintOutputLine("[Render] requested=" + run.renderer_choice.driver + " settings=" + run.renderer_choice.source);
    // SDL reads this hint while creating a renderer, so it must be set before the call below.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, run.renderer_choice.driver.c_str());
    // An unknown driver name leaves the choice to SDL.
    const Uint32 flags = run.renderer_choice.driver == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    run.renderer = SDL_CreateRenderer(run.window, -1, flags);
    if (run.startup_window_reused) {
        PrintOutputLine("[Startup] assets-ready-ms=" + std::to_string(platform::MonotonicMs() - run.startup.start_ms));
    }
    // A second attempt with the software renderer; only when this fails too does the run end.
    if (run.renderer == nullptr) run.renderer = SDL_CreateRenderer(run.window, -1, SDL_RENDERER_SOFTWARE);
    if (run.renderer == nullptr) return FailWindow(run, "Renderer SDL2 gagal dibuat: " + SdlError());

    // Asks the finished renderer as well, because a driver may not follow the hint. The log
    // therefore gives both whether the request was accepted and the vsync flag that the renderer
    // reports.
    const bool nonblocking = SDL_RenderSetVSync(run.renderer, 0) == 0;
    SDL_RendererInfo info{};
    const bool have_info = SDL_GetRendererInfo(run.renderer, &info) == 0;
    const bool vsync = have_info && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    PrintOutputLine(std::string("[Render] backend=") + (have_info && info.name != nullptr ? info.name : "unknown") +
                    " vsync=" + (vsync ? "1" : "0") + " nonblocking-present=" + (nonblocking ? "1" : "0") +
                    " background-throttling=" + (run.power_throttling_disabled ? "disabled" : "unchanged") +
                    " frame-budget-ms=16.6667");

    run.logical_target = CreateFrameTarget(run.renderer, kLogicalWidth, kLogicalHeight, SDL_ScaleModeNearest);
    if (run.logical_target == nullptr) return FailWindow(run, "Render target 704x480 gagal dibuat: " + SdlError());
    run.presentation_target = CreateFrameTarget(run.renderer, kHdTargetWidth, kHdTargetHeight, SDL_ScaleModeLinear);
    if (run.presentation_target == nullptr) {
        return FailWindow(run, "Render target presentasi gagal dibuat: " + SdlError());
    }
    // This target is made only for an HD preview or loaded HD assets, which saves its memory in
    // other runs.
    if (run.options.hd_preview || IsHdAssetBankLoaded(*run.view)) {
        run.hd_detail_target = CreateFrameTarget(run.renderer, kHdTargetWidth, kHdTargetHeight, SDL_ScaleModeNearest);
        if (run.hd_detail_target == nullptr) return FailWindow(run, "HD detail target gagal: " + SdlError());
    }
    return {};
}

// Phase 18: the effect preview, focus tracking, the mixer and the login music.
void StartEffectsFocusAndSound(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    EffectPlayer& effects = *run.effects;
    if (options.effect_demo) {
        // An effect id of 0 means that none was chosen, and the first playable one is taken.
        const std::uint32_t id =
            options.effect_id != 0 ? static_cast<std::uint32_t>(options.effect_id) : FirstPlayableEffectId(effects);
        StartEffectAtPoint(effects, id, kEffectDemoX, kEffectDemoY,
                           options.effect_data.empty() ? kEffectDemoSeconds : kEffectStudySeconds);
        // Moves the effect on from its start, so the first picture shows it under way. An
        // animation time of 1200 advances it 1200 ms; 0 or a negative value gives 250 ms.
        AdvanceEffects(effects, options.animation_ms >= 1 ? static_cast<std::uint32_t>(options.animation_ms)
                                                          : kEffectDemoAdvanceMs);
    }
    // The probe takes the window and the address of the audio object, so it can be filled only
    // after the window exists.
    run.focus_probe = FocusProbe{run.window, &*run.audio};
    TrackWindowFocus(run.focus_probe);
    // Music is tried only after the mixer has started. Neither failure ends the start-up; the
    // client then runs without that sound.
    if (!InitAudio(*run.audio, run.error)) {
        PrintTerminalLine(stderr, "[Audio] SDL_mixer tidak tersedia: " + run.error);
    } else if (!PlayMusic(*run.audio, kLoginMusicId, run.error)) {
        PrintTerminalLine(stderr, "[Audio] Musik login 00000999.mp3 gagal: " + run.error);
    }
    // Drops a sound error already reported, so that it can't be taken for one from a later phase.
    run.error.clear();
}

// Phase 19: the server connection; the run logs in by itself when it skips the login pages.
PhaseEnd ConnectToServer(ClientRun& run) {
    const CommandLineOptions& options = run.options;
    const bool login_screens = run.flags.login_screens_shown;
    // With the login pages a connection is prepared even without a server on the command line.
    // Without them both a server and a user name are needed, otherwise the run stays offline.
    if (!login_screens && (options.server.empty() || options.username.empty())) return {};
    run.connection = CreateServerConnection();
    // Set before StartLogin, whose waiting it can end. It refers to the run itself, so the
    // connection must not outlive the run.
    run.connection->abandon_wait = [&run] { return AbandonBlockingWait(run); };
    if (!options.movement_trace.empty() && !OpenMovementLog(run.connection->trace, options.movement_trace, run.error)) {
        run.connection.reset();
        return FailWindow(run, run.error);
    }
    if (!options.map_server.empty() || options.map_port != 0) {
        // Clamping comes before the narrowing cast: 70000 becomes 65535, where the cast alone
        // would wrap it to 4464.
        SetMapServerOverride(*run.connection, options.map_server,
                             static_cast<std::uint16_t>(std::clamp(options.map_port, 0, 65535)));
    }
    // Captures the run's connection holder by reference and not the pointer inside it, so after a
    // reset the callback sees an empty holder instead of a dangling pointer.
    SetMissingObjectCallback(*run.session,
                             [&owner = run.connection](std::uint32_t id) { return RequestMissingObject(owner, id); });
    // The dispatcher is in place before StartLogin, so packets that arrive during the login
    // already have a receiver.
    SetPacketCallback(*run.connection, MakePacketDispatch(*run.session, stderr));
    if (!login_screens && !options.server.empty()) {
        if (!StartLogin(*run.connection, options.server, static_cast<std::uint16_t>(std::clamp(options.port, 1, 65535)),
                        options.username, options.password, run.error)) {
            // A login given up by a request to quit is no failure: the loop's first frame ends the run.
            if (!run.connection->wait_abandoned) {
                ShowErrorBox("Koneksi login gagal: " + run.error, run.flags.capture_mode);
            }
            // Comes after the check of wait_abandoned, which lives in the connection. The phase
            // still returns no exit code, so the client goes on without a server.
            run.connection.reset();
        }
    }
    return {};
}

// Phase 20: the frame texture, the market, and the loop's state.
PhaseEnd PrepareFrameLoop(ClientRun& run) {
    run.frame_texture = CreateArgbTexture(run.renderer, run.interface_frame, &run.error);
    if (run.frame_texture == nullptr) return FailWindow(run, "Texture FRAME.EPF gagal dibuat: " + run.error);
    // Comes last because this step expects the renderer, the targets and the frame texture to
    // exist.
    PrepareFrameLoopState(run);
    return {};
}

}  // namespace

WindowSize FitWindowToSystem(ClientRun& run, WindowSize wanted) {
    const WindowSize largest = LargestWindowSize();
    const WindowSize fitted = FitWindowSize(wanted, kDefaultWindowSize, largest);
    // The run keeps the sizes already reported, which is how a repeated refusal stays silent.
    if (fitted != wanted) SayRefusedWindowSize(run.replaced_window_sizes, "[Startup]", wanted, largest, fitted);
    return fitted;
}

std::optional<int> SetUpGameWindow(ClientRun& run) {
    // The condition tests whether a value is present, not the number, so exit code 0 stops the
    // sequence just as 1 does.
    if (const PhaseEnd end = OpenGameWindow(run)) return end;
    if (const PhaseEnd end = CreateRendererAndTargets(run)) return end;
    StartEffectsFocusAndSound(run);
    if (const PhaseEnd end = ConnectToServer(run)) return end;
    return PrepareFrameLoop(run);
}
