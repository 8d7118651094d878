/*
 * Carries each frame through a fixed sequence: clocks and animation, the connection, the queued
 * SDL events, held keys and walking, then drawing, presenting and the sleep. RunFrameLoop prepares
 * the first screen and repeats RunFrame until input.running is cleared, and the helpers above them
 * each do one step on the shared ClientRun. EnterGame can clear input.login_active while the
 * connection is serviced, so the later steps of that same frame already run for the game screen.
 * Moving a step therefore changes which state the following ones see.
 */
#include "client/shell/frame/frame_loop.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

#include "client/data/audio/audio.h"
#include "client/data/sprites/running_effects.h"
#include "client/data/world/world_hd_assets.h"
#include "client/screens/market/market_input.h"
#include "client/session/connection/login_handshake.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/frame/frame_presentation.h"
#include "client/shell/frame/screen_preparation.h"
#include "client/shell/input/attack_input.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/input/game_keys.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/input/request_senders.h"
#include "client/shell/preview/capture_mode.h"
#include "client/shell/preview/still_frame.h"
#include "client/shell/scripted/scripted_market.h"
#include "client/shell/scripted/scripted_pages.h"
#include "client/shell/settings/window_settings.h"
#include "client/shell/startup/asset_reload.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "client/ui/text/chat_log.h"
#include "common/terminal_text.h"
#include "platform/process.h"
#include "platform/quit_request.h"

namespace {

constexpr std::uint32_t kEnterGameSound = 412;
constexpr float kTitleFadeMs = 700.0f;
constexpr std::uint64_t kChatScrollDelayMs = 300;
constexpr std::uint64_t kChatScrollStepMs = 75;
// Counted from 0, so these are the 20th, 40th and 60th frames: focus lost, gained and lost again.
// They give the three focus events that MulticlientTimingPassed expects, well before the last
// frame, 89.
constexpr std::array<std::uint32_t, 3> kMulticlientFocusFrames = {19, 39, 59};

std::uint64_t Count(const ClientRun& run, SessionCounter counter) {
    return GetSessionCounters(*run.session)[static_cast<std::size_t>(counter)];
}

// The game screen takes no walking or attacking input while one of these has the player's attention.
bool InterfaceBusy(const ClientRun& run) {
    return IsDialogOrMarketOpen(*run.ui) || NeedsTextInput(*run.ui);
}

// Reads what the server sent and compares the map connection before and after, so that entering
// the game and losing the map server are each handled as a change. Does nothing without a
// connection, as in an offline run.
void ServiceConnection(ClientRun& run) {
    if (!run.connection) return;
    ServerConnection& connection = *run.connection;
    GameInputState& input = run.input;
    // Has to be read before PumpNetwork: the loss shows as true before and false after, which
    // holds in one frame only, so the prompt is not opened again in the next.
    const bool was_on_map_server = IsMapConnected(connection);
    PumpNetwork(connection);
    LeaveAbandonedWait(run);
    const bool on_map_server = IsMapConnected(connection);
    // The held keys and the movement input are cleared with the connection, so nothing pressed at
    // that moment still counts as held when play resumes.
    if (was_on_map_server && !on_map_server && !input.login_active) {
        OpenReconnectPrompt(*run.ui);
        ResetMovementInput(input);
        input.last_cycle_key = HeldKey{};
        input.attack_held_space = false;
        input.attack_held_a = false;
    }
    const std::string& status = GetConnectionStatusText(connection);
    // This runs every frame, so a status is reported when it differs from the last one reported.
    // The same text can appear again later if another came between.
    if (status != run.loop.last_status_text) {
        run.loop.last_status_text = status;
        PrintOutputLine("[Network] " + status);
        if (!(input.login_active && run.login.request_pending)) AppendNoticeText(*run.ui, "[Network] " + status);
    }
    // While the login pages wait, the connection's progress is their status line instead.
    if (input.login_active && run.login.request_pending && run.login.status_line != status) {
        run.login.status_line = status;
    }
    if (input.login_active) {
        std::uint8_t code = 0;
        std::string message;
        // Takes every waiting result; if several came in one frame, the message of the last one
        // stays. A message leads back to the menu only for code 0 on the password or new character
        // page, so after another code the player stays with the form.
        while (TakeLoginResult(connection, code, message)) {
            const std::int32_t page = run.login.page;
            run.login.message_text = message;
            run.login.message_returns_to_menu =
                code == 0 && (page == kLoginPagePasswordChange || page == kLoginPageNewCharacter);
            run.login.request_pending = false;
            SDL_StopTextInput();
        }
        if (on_map_server) EnterGame(run);
    }
    // Once the game is entered, no retry of the login needs the passwords any more.
    if (on_map_server && !input.login_active &&
        std::any_of(run.login.field_texts.begin() + 1, run.login.field_texts.end(),
                    [](const std::string& text) { return !text.empty(); })) {
        // The check before this starts at index 1 because field 0 holds the player name, which
        // EnterGame has just used. It also spares the call in later frames, once those fields are
        // empty.
        WipeLoginPasswords(run.login);
    }
}

// Shortens the transfer screen once there is something to show: an own character, a map and a
// position. Beyond these, either an applied entity or the end of a refresh is enough, so a map on
// which no entity was applied does not keep the player waiting.
void EndTransferWhenWorldIsReady(ClientRun& run) {
    if (!IsServerTransferActive(*run.ui) || GetOwnCharacterId(*run.session) == 0) return;
    if (Count(run, SessionCounter::Maps) == 0 || Count(run, SessionCounter::Positions) == 0) return;
    if (Count(run, SessionCounter::EntitiesApplied) == 0 && Count(run, SessionCounter::RefreshEnds) == 0) return;
    ShortenServerTransfer(*run.ui);
}

// Derives the progress from the clock and not from a frame count, so the fade lasts as long at a
// low frame rate: 350 ms after the start it is 0.5. At 700 ms the menu page is set, and the page
// test then ends the fade. Login page captures keep their own page and progress.
void FadeInTitle(ClientRun& run) {
    if (!run.input.login_active || run.login.page != kLoginPageNone || run.flags.login_page_capture) return;
    const std::uint64_t now = SDL_GetTicks64();
    const float elapsed = static_cast<float>(now - run.loop.login_start_ms);
    run.login.progress = std::clamp(elapsed / kTitleFadeMs, 0.0f, 1.0f);
    if (elapsed >= kTitleFadeMs) {
        run.login.page = kLoginPageMenu;
        run.login.menu_entry = 1;
    }
}

// A field can take the keyboard without a key of the player (the NPC question and the exchange amount open from
// packets, a line gets it back when a dialog closes over it, a dialog comes back from under the server's dialog):
// SDL's text input is on whenever the field that has the keyboard takes typed text.
// The login pages have their own fields: a line kept over a logout for the next game entry is no field of theirs.
void KeepTextInputForDialogs(ClientRun& run) {
    if (run.input.login_active) return;
    if (TakesTypedText(GetKeyboardField(*run.ui)) && !SDL_IsTextInputActive()) SDL_StartTextInput();
}

// The script advances only while the map server is connected; when it reports its end, the whole
// loop stops.
void RunMovementDebug(ClientRun& run) {
    if (!run.options.movement_debug || !run.connection || !IsMapConnected(*run.connection)) return;
    if (RunMovementScript(run.loop.movement, run.input, *run.world, *run.connection, SDL_GetTicks64())) {
        run.input.running = false;
    }
}

// Repeats the scrolling of a held Shift+Up or Shift+Down. With a press and first step at 1000 ms,
// the next step comes at 1300 ms at the earliest and the one after at 1375 ms. Letting go of Shift
// forgets the key, so pressing Shift again does not resume the repeat.
void RepeatChatScroll(ClientRun& run) {
    HeldKey& key = run.input.chat_scroll_key;
    if (key.key != SDLK_UP && key.key != SDLK_DOWN) return;
    if ((SDL_GetModState() & KMOD_SHIFT) == 0) {
        key = HeldKey{};
        return;
    }
    const std::uint64_t now = SDL_GetTicks64();
    if (now - key.pressed_ms < kChatScrollDelayMs || now - key.last_step_ms < kChatScrollStepMs) return;
    ScrollChatLog(*run.ui, key.key == SDLK_UP ? 1 : -1);
    // Set to the current time and not advanced by 75 ms, so a long frame costs steps instead of
    // causing a burst of them afterwards.
    key.last_step_ms = now;
}

// Drops the confirmed target as soon as it is no longer a living entity, so the steps after this
// one do not act on it. The key that cycles targets repeats only while the target prompt is open.
void KeepTargets(ClientRun& run) {
    GameInputState& input = run.input;
    const std::uint32_t own_id = GetOwnCharacterId(*run.session);
    if (input.confirmed_target != 0 && !IsLivingEntity(*run.world, input.confirmed_target, own_id)) {
        input.confirmed_target = 0;
    }
    if (!IsTargetPromptOpen(*run.ui)) {
        input.last_cycle_key = HeldKey{};
        return;
    }
    RepeatTargetCycle(input, *run.world, own_id, GetUiTicks());
}

// Runs after the events are polled, since SDL_GetMouseState reports the position as of the last
// event pump. The pointer stays at -1, -1 outside the window and in frames held still, so a
// capture does not depend on where the mouse is.
void ReadPointer(ClientRun& run) {
    run.loop.pointer = {-1, -1};
    if (!run.input.cursor_inside || HoldsFrameStill(run)) return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    WindowToLogicalPoint(GetRendererLetterbox(run.renderer), static_cast<float>(x), static_cast<float>(y),
                         run.loop.pointer.x, run.loop.pointer.y);
}

// Needs the marks of a presented frame, as the frame time runs up to present_end. The parts need
// not add up to it: the time between world_end and ui_start, for example, belongs to none of them.
void LogSlowFrameOfRun(ClientRun& run, const FrameMarks& marks) {
    SlowFrame frame;
    frame.frame_ms = FrameCounterMs(run.loop.frame_start, marks.present_end);
    if (frame.frame_ms < kSlowFrameMs) return;
    SDL_RendererInfo info{};
    const bool have_info = SDL_GetRendererInfo(run.renderer, &info) == 0;
    const Uint32 window_flags = SDL_GetWindowFlags(run.window);
    frame.elapsed_ms = marks.elapsed_seconds * 1000.0f;
    frame.animation_ms = marks.frame_seconds * 1000.0f;
    frame.logic_ms = FrameCounterMs(run.loop.frame_start, marks.draw_start);
    frame.world_ms = FrameCounterMs(marks.draw_start, marks.world_end);
    frame.ui_ms = FrameCounterMs(marks.ui_start, marks.ui_end);
    frame.present_ms = FrameCounterMs(marks.present_start, marks.present_end);
    frame.hd_profile = run.graphics_profile == 1 && run.hd_detail_target != nullptr;
    frame.focused = (window_flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    frame.minimized = (window_flags & SDL_WINDOW_MINIMIZED) != 0;
    frame.hd_loads = GetHdModelLoadCount(*run.view) - marks.hd_loads_before;
    frame.hd_cached = GetHdCachedModelCount(*run.view);
    frame.characters = GetCharacterCount(*run.world);
    frame.creatures = GetCreatureCount(*run.world);
    if (run.loop.performance_log.folder.empty()) run.loop.performance_log.folder = GetExecutableDir() / "logs";
    LogSlowFrame(run.loop.performance_log, frame, SDL_GetTicks64(), have_info ? info.name : nullptr,
                 have_info ? info.flags : 0);
}

// Goes through SDL's own queue, so the event takes the same way through RouteEvent as a real one.
// Pushed at the end of a frame, it is routed in the next.
void PushSyntheticFocusEvent(ClientRun& run, Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(run.window);
    event.window.event = kind;
    event.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void TimeMulticlientPage(ClientRun& run) {
    if (!run.flags.multiclient_page) return;
    // Incremented after it is read, so the first frame is 0 and the verdict falls in frame 89, the
    // ninetieth.
    const std::uint32_t frame = run.loop.multiclient_frames++;
    if (frame == kMulticlientFocusFrames[0] || frame == kMulticlientFocusFrames[2]) {
        PushSyntheticFocusEvent(run, SDL_WINDOWEVENT_FOCUS_LOST);
    } else if (frame == kMulticlientFocusFrames[1]) {
        PushSyntheticFocusEvent(run, SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    if (frame != kMulticlientFrames - 1) return;
    MulticlientTiming timing;
    // Measured from loop_start, which leaves out the preparation of the first screen but includes
    // the sleeps. 90 frames in 1.5 seconds give 60 a second.
    timing.seconds = FrameCounterMs(run.loop.loop_start, ReadFrameCounter()) / 1000.0;
    timing.frames_per_second = timing.seconds > 0.0 ? kMulticlientFrames / timing.seconds : 0.0;
    timing.focus_events = run.loop.synthetic_focus_events;
    SDL_RendererInfo info{};
    timing.vsync = SDL_GetRendererInfo(run.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    timing.socket_open = run.connection && IsSocketOpen(*run.connection);
    const bool passed = MulticlientTimingPassed(timing);
    if (!passed) run.loop.failed = true;
    std::fputs((FormatMulticlientTiming(timing) + "\n").c_str(), stdout);
    std::fflush(stdout);
    run.input.running = false;
}

}  // namespace

void EnterGame(ClientRun& run) {
    GameInputState& input = run.input;
    input.login_active = false;
    run.login.request_pending = false;
    StartServerTransfer(*run.ui);
    if (!PlaySoundEffect(*run.audio, kEnterGameSound, run.error)) {
        PrintTerminalLine(stderr, "[Audio entry] " + run.error);
    }
    // A missing entry sound does not stop the game, so its error is printed and then cleared, and
    // is not taken for the error of a later step.
    run.error.clear();
    SDL_StopTextInput();
    // The name has to be set before the texts are returned, because they come back by player.
    SetPlayerName(*run.ui, run.login.field_texts[0]);
    ReturnComposedTexts(*run.ui);  // what a lost connection left unsent, for the same player only
    SDL_SetWindowMinimumSize(run.window, kLogicalWidth, kLogicalHeight);
    // In fullscreen the window keeps its size, and the remembered size is left as it was.
    if (!input.fullscreen) {
        SDL_SetWindowSize(run.window, input.game_window_size.width, input.game_window_size.height);
        input.remembered_window_size = input.game_window_size;
    }
}

void RunFrame(ClientRun& run) {
    GameInputState& input = run.input;
    FrameLoopState& loop = run.loop;
    FrameMarks marks;

    FinishAssetReload(run);
    TrackWindowFocus(run.focus_probe);
    const std::uint64_t start = ReadFrameCounter();
    // Measured from frame start to frame start, so it includes the drawing and the sleep of the
    // previous frame.
    marks.elapsed_seconds = static_cast<float>(static_cast<double>(start - loop.frame_start) /
                                               static_cast<double>(GetFrameCounterFrequency()));
    loop.frame_start = start;
    const ElapsedTime elapsed = AccumulateElapsedMs(marks.elapsed_seconds, loop.ms_carry);
    // The world moves by this value and not by the raw reading above; the slow-frame log shows
    // both.
    marks.frame_seconds = elapsed.seconds;
    loop.rate_seconds += marks.elapsed_seconds;
    ++loop.rate_frames;
    if (loop.rate_seconds >= kStatisticsWindowSeconds) {
        SampleFrameStatistics(loop.statistics, loop.rate_seconds, loop.rate_frames, SDL_GetTicks64());
        loop.rate_seconds = 0.0;
        loop.rate_frames = 0;
    }
    AdvanceWorld(*run.world, elapsed.seconds);
    AdvanceEffects(*run.effects, elapsed.ms);

    ServiceConnection(run);
    EndTransferWhenWorldIsReady(run);
    FadeInTitle(run);
    KeepTextInputForDialogs(run);
    RunMovementDebug(run);
    // Worked out after the connection is serviced, which may have entered the game or lost the map
    // server, and before the events, so that input is judged by this frame's value.
    loop.market_allowed = IsMarketAllowed(input.login_active, run.connection && IsMapConnected(*run.connection),
                                          IsLocalAuctionPageRunning(run));
    if (run.market) CloseMarketIfBlocked(*run.market, *run.ui, GetGmLightLevel(*run.session), loop.market_allowed);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) RouteEvent(run, event);
    // The running test keeps QuitRun from being called again when an event of this frame has
    // already ended the loop.
    if (platform::QuitRequested() && input.running) QuitRun(run);
    if (!input.login_active) SendPendingOptionChanges(*run.ui, run.connection.get(), *run.world, *run.audio);
    RunScriptedPageInFrame(run);
    // Every exchange step goes out here, in the frame that queued it: the player's, and the cancel of an exchange
    // that a dialog from the server replaced while the packets were read.
    if (!input.login_active) SendExchangeRequest(*run.ui, run.connection.get());

    RepeatChatScroll(run);
    KeepTargets(run);
    // These input steps follow the event loop, so a dialog opened by an event of this frame
    // already holds back walking and attacking.
    WalkClickedPath(input, *run.world, run.connection.get(), Count(run, SessionCounter::Maps), InterfaceBusy(run));
    WalkHeldArrows(input, *run.world, run.connection.get(), InterfaceBusy(run), !run.options.movement_debug,
                   SDL_GetTicks64());
    RepeatAttack(input, run.connection.get(), InterfaceBusy(run), SDL_GetTicks64());
    ReadPointer(run);
    loop.animation_tick = AnimationClock(run);
    AdvanceCapturePreview(run);
    // Comes after the walking steps and just before drawing, so that the fixed walk frame replaces
    // the one they left. A negative option means no fixed frame.
    if (run.options.animation_frame >= 0) SetLocalWalkFrame(*run.world, run.options.animation_frame);

    DrawFrame(run, marks);
    CheckScriptedPage(run);
    TakePlainCapture(run);
    PresentFrame(run, marks);
    // Frames held still are neither logged nor slowed by the sleep below.
    if (!HoldsFrameStill(run)) LogSlowFrameOfRun(run, marks);
    if (run.options.startup_check) {
        std::printf("[Startup] first-frame-ms=%llu\n",
                    static_cast<unsigned long long>(platform::MonotonicMs() - run.startup.start_ms));
        std::fflush(stdout);
        input.running = false;
    }
    // One step of preparation a frame, while the login pages are shown. It runs after presenting
    // and before the delay is worked out, so its time is taken from the sleep.
    if (input.login_active && input.running) PrepareGameScreen(run);
    if (!HoldsFrameStill(run) && input.running) {
        const std::uint32_t delay = ComputeFrameDelayMs(FrameCounterMs(loop.frame_start, ReadFrameCounter()));
        if (delay != 0) SDL_Delay(delay);
    }
    // Stays after the sleep, so that the measured rate includes the frame limit.
    TimeMulticlientPage(run);
}

// Exactly 65 frames a second still passes.
bool MulticlientTimingPassed(const MulticlientTiming& timing) {
    return timing.focus_events == 3 && !timing.vsync && timing.frames_per_second <= kMulticlientMaxFps &&
           !timing.socket_open;
}

std::string FormatMulticlientTiming(const MulticlientTiming& timing) {
    std::ostringstream line;
    line << "MULTICLIENT TIMING " << (MulticlientTimingPassed(timing) ? "OK" : "FAILED")
         << ": frames=" << kMulticlientFrames << " seconds=" << timing.seconds << " fps=" << timing.frames_per_second
         << " synthetic-focus-events=" << timing.focus_events << " network=offline";
    return line.str();
}

bool IsMarketAllowed(bool login_active, bool map_connected, bool local_auction_page) {
    return !login_active && (map_connected || local_auction_page);
}

void RunFrameLoop(ClientRun& run) {
    GameInputState& input = run.input;
    FrameLoopState& loop = run.loop;
    input.performance_diagnostics = run.options.ui_page == "performance";
    StartFrameStatistics(loop.statistics, SDL_GetTicks64());
    // Asked of SDL directly because the mouse may already be over the window when the loop starts.
    // The system cursor is hidden there, as the interface draws its own.
    input.cursor_inside = !HoldsFrameStill(run) && SDL_GetMouseFocus() == run.window;
    SDL_ShowCursor(input.cursor_inside ? SDL_DISABLE : SDL_ENABLE);
    // What the first frame keeps is made before it, with the start-up, instead of in it: the login pages', or
    // without them the game screen's.
    if (input.login_active) {
        PrepareLoginScreen(run);
    } else {
        // Returns true while there is more to prepare, so without login pages everything is done
        // here in one go.
        while (PrepareGameScreen(run)) {
        }
    }
    // Set after the preparation, so the first frame does not move the world on by the time spent
    // loading.
    loop.frame_start = ReadFrameCounter();
    loop.loop_start = loop.frame_start;
    while (input.running) RunFrame(run);
}
