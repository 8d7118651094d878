/*
 * Hands each SDL event down a chain where the first taker ends the routing: market, preview keys,
 * quit and window events, then the login pages or, on the game screen, reconnect prompt, mouse and
 * keyboard. Before the chain come steps that let the event pass, for the floor layer, sound and
 * focus count; then the pointer gate may drop a left click, and the logical point is stored for
 * the takers. Resize handling compares each new size with the remembered one and updates that
 * before resizing, so its own resize events come to rest.
 */
#include "client/shell/input/event_routing.h"

#include <cstdlib>

#include "client/data/audio/audio.h"
#include "client/data/world/world_hd_assets.h"
#include "client/render/world/floor_layer.h"
#include "client/render/world/preview_settings.h"
#include "client/screens/dialogs/reconnect_prompt_drawing.h"
#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/input/game_keys.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/input/logout.h"
#include "client/shell/input/mouse_routing.h"
#include "client/shell/input/walk_input.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

bool IsGameWindowEvent(const ClientRun& run, const SDL_Event& event) {
    // The window is tested before its ID is asked for; events of any other window are not the game
    // window's.
    return event.type == SDL_WINDOWEVENT && run.window != nullptr &&
           event.window.windowID == SDL_GetWindowID(run.window);
}

bool IsLeftButton(const SDL_Event& event, Uint32 type) {
    return event.type == type && event.button.button == SDL_BUTTON_LEFT;
}

void EndPointerDrags(ClientRun& run) {
    EndDialogDrag(*run.ui);
    EndChatLogDrag(*run.ui);
    EndNoticeLogDrag(*run.ui);
    // The item drag is kept in the input state, not in the interface state, so it has to be ended
    // separately from the three drags above.
    run.input.item_press_slot = 0;
    run.input.item_dragging = false;
}

// Fits the window into the usable bounds of its display, inside its borders, and centres it there.
void FitMaximisedWindow(ClientRun& run) {
    GameInputState& input = run.input;
    const int display = SDL_GetWindowDisplayIndex(run.window);
    SDL_Rect bounds{};
    // Without a display or its usable bounds there is nothing to fit into, and the window stays
    // maximised.
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Some systems cannot tell the border sizes; the window is then fitted as if it had none.
    if (SDL_GetWindowBordersSize(run.window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int room_width = bounds.w - left - right;
    const int room_height = bounds.h - top - bottom;
    const WindowSize size =
        input.login_active ? FitWindowToBounds43(room_width, room_height) : FitWindowToBounds(room_width, room_height);
    // Stored before the window is resized, so the size event that follows finds its size already
    // remembered and is ignored.
    input.remembered_window_size = size;
    // The login pages have their own shape, so a size fitted for them does not replace the one
    // kept for the game screen.
    if (!input.login_active) input.game_window_size = size;
    // The maximised state is given up first, so that the fitted size applies to a normal window.
    SDL_RestoreWindow(run.window);
    SDL_SetWindowSize(run.window, size.width, size.height);
    SDL_SetWindowPosition(run.window, bounds.x + (bounds.w - size.width - left - right) / 2,
                          bounds.y + (bounds.h - size.height - top - bottom) / 2);
}

void SnapWindowAfterResize(ClientRun& run, int width, int height) {
    GameInputState& input = run.input;
    // A minimised window may report a size that is not the player's choice; it must not become the
    // remembered one.
    if (width < 1 || height < 1 || (SDL_GetWindowFlags(run.window) & SDL_WINDOW_MINIMIZED) != 0) return;
    int current_width = 0;
    int current_height = 0;
    SDL_GetWindowSize(run.window, &current_width, &current_height);
    // Only the size the window really has counts, and only when it is new; the resize made here comes back as
    // such an event too.
    if (width != current_width || height != current_height) return;
    // This also ends the exchange with SDL: the event caused by the resize below carries the
    // remembered size and stops here.
    if (WindowSize{width, height} == input.remembered_window_size) return;
    // Shortly after leaving fullscreen a differing size is taken for a late report, not for the
    // player's wish: the old size is set again and the reported one is not remembered.
    if (GetUiTicks() < input.windowed_restore_until_ms) {
        SDL_SetWindowSize(run.window, input.remembered_window_size.width, input.remembered_window_size.height);
        return;
    }
    // A window manager or a tool may make the window far larger than any screen; each frame would then cost many
    // times its budget. The largest size accepted takes its place, and only that is remembered.
    const WindowSize size = BoundRunningWindowSize(
        run, SnapResizedWindow(input.remembered_window_size, width, height, input.login_active), LargestWindowSize());
    input.remembered_window_size = size;
    if (!input.login_active) input.game_window_size = size;
    // A size already on the grid needs no further resize, for example when the player drags the
    // window exactly to a snapped size.
    if (size.width != current_width || size.height != current_height) {
        SDL_SetWindowSize(run.window, size.width, size.height);
    }
}

// Drops whatever depends on a key or button staying down, because its release may go to another
// window; a hold left set would go on scrolling, walking or attacking. The one-key prompts are
// given up as well, so that the first key after the return is not read as their answer. The system
// cursor is shown again, as on leaving the window.
void LoseFocus(ClientRun& run) {
    GameInputState& input = run.input;
    UiState& ui = *run.ui;
    input.cursor_inside = false;
    input.list_key = HeldKey{};
    input.chat_scroll_key = HeldKey{};
    input.last_cycle_key = HeldKey{};
    ResetMovementInput(input);
    input.attack_held_space = false;
    input.attack_held_a = false;
    input.item_choice_prompt = false;
    input.drop_prompt = false;
    input.emotion_prompt = false;
    input.unequip_prompt = false;
    input.spell_choice_prompt = false;
    CloseEmotionPrompt(ui);
    CloseItemChoicePrompt(ui);
    CloseUnequipPrompt(ui);
    CloseSpellChoicePrompt(ui);
    EndPointerDrags(run);
    SDL_ShowCursor(SDL_ENABLE);
}

// Quit and the game window's own events; true when the event was one of them.
bool HandleQuitAndWindowEvent(ClientRun& run, const SDL_Event& event) {
    GameInputState& input = run.input;
    if (event.type == SDL_QUIT) {
        QuitRun(run);
        return true;
    }
    if (!IsGameWindowEvent(run, event)) return false;
    // In capture mode and in fullscreen the maximise and size events are still taken, but without
    // effect, which leaves the remembered window size untouched.
    const bool resizable = !input.capture_mode && !input.fullscreen;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (resizable) FitMaximisedWindow(run);
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (resizable) SnapWindowAfterResize(run, event.window.data1, event.window.data2);
            return true;
        case SDL_WINDOWEVENT_ENTER:
            input.cursor_inside = true;
            SDL_ShowCursor(SDL_DISABLE);
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            input.cursor_inside = false;
            EndPointerDrags(run);
            SDL_ShowCursor(SDL_ENABLE);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Focus can return by keyboard while the pointer is elsewhere, so SDL is asked where
            // the pointer really is instead of assuming it is inside.
            input.cursor_inside = SDL_GetMouseFocus() == run.window;
            SDL_ShowCursor(input.cursor_inside ? SDL_DISABLE : SDL_ENABLE);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            LoseFocus(run);
            return true;
        default:
            // Other window events, such as a move, count as not taken and go on down the chain.
            return false;
    }
}

// The market takes the event first on the game screen; it reads the pointer from the point it is handed, so mouse
// motion brings its own point and keys, text and the wheel the last one known.
bool RouteToMarket(ClientRun& run, const SDL_Event& event) {
    if (!run.market || !run.ui || !run.session) return false;
    // The market handler is called even when this is false, and is told so by the flag; the
    // decision what to do with the event is its own.
    const bool allowed = !run.input.login_active && run.loop.market_allowed;
    const SDL_Point point = run.loop.last_event_point;
    return HandleMarketEvent(*run.market, event, PackMarketMousePosition(point.x, point.y), *run.ui,
                             GetGmLightLevel(*run.session), allowed);
}

constexpr std::uint16_t kPreviewMountLook = 56;
constexpr std::uint16_t kPreviewMountLookState3Page = 59;

// F8 of the HD preview: the local character mounts or dismounts, keeping its armour, face and facing.
void ToggleLocalRiding(ClientRun& run) {
    WorldState& world = *run.world;
    // Read once before the appearance is replaced, since both calls below need the old state: on
    // foot, the first sets the riding state and the second shows the mount; while riding, both
    // undo it.
    const bool riding = GetLocalState(world) == kStateRiding;
    SetLocalAppearance(world, GetLocalArmorLook(world), 0, GetLocalFace(world), 0, GetLocalFacing(world),
                       riding ? 0 : kStateRiding, WeaponKind::None, 0, 0, -1, 0, 0, 0);
    const std::uint16_t mount =
        run.options.ui_page.starts_with("state3look59") ? kPreviewMountLookState3Page : kPreviewMountLook;
    SetCharacterMount(world, 0, true, !riding, mount, 0);
}

// F6 to F9 drive the local character of an offline HD preview: three actions and riding. True when the key was
// one of them.
bool HandleHdPreviewKey(ClientRun& run, const SDL_Event& event) {
    const GameInputState& input = run.input;
    // Key repeats are refused so that a held F8 toggles riding once instead of flickering between
    // both states.
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || input.capture_mode || input.login_active ||
        run.options.hd_online_preview || !run.world || !run.view) {
        return false;
    }
    // The keys work in the prototype mode, or in the full interface demo once the HD assets are
    // loaded.
    if (!input.hd_prototype_mode && !(run.options.full_ui_demo && IsHdAssetBankLoaded(*run.view))) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key != SDLK_F6 && key != SDLK_F7 && key != SDLK_F8 && key != SDLK_F9) return false;
    SetHdPreviewPose(*run.view, -1);
    WorldState& world = *run.world;
    if (key == SDLK_F6) StartLocalAction(world, 1, 220);
    if (key == SDLK_F7) StartLocalAction(world, 6, 700);
    if (key == SDLK_F9) StartLocalAction(world, 15, 900);
    if (key == SDLK_F8) ToggleLocalRiding(run);
    return true;
}

// While the connection-lost prompt shows it takes every event of the game screen; its answer logs out or quits.
bool RouteToReconnectPrompt(ClientRun& run, const SDL_Event& event) {
    if (!run.ui || !IsReconnectPromptOpen(*run.ui)) return false;
    // Stays None for events that answer nothing. These are still reported as taken, so neither
    // mouse nor keyboard can act on the game behind the prompt.
    ReconnectChoice choice = ReconnectChoice::None;
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        choice = HandleReconnectPromptKey(*run.ui, event.key.keysym.sym);
    } else if (IsLeftButton(event, SDL_MOUSEBUTTONDOWN)) {
        // The logical point was set for this same button event before the chain started.
        choice = ClickReconnectPrompt(*run.ui, run.loop.event_point.x, run.loop.event_point.y);
    }
    AnswerLogoutPrompt(run, static_cast<std::uint8_t>(choice));
    return true;
}

// Typed text, key releases and the key presses that pass the repeat filter.
void RouteGameKeyboard(ClientRun& run, const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
            HandleGameText(run, event.text.text);
            break;
        case SDL_KEYUP:
            // Releases bypass the repeat filter, so a hold ends even when the key's repeats were
            // filtered out.
            ReleaseGameKey(run.input, event.key.keysym.sym);
            break;
        case SDL_KEYDOWN: {
            const KeyPress press{event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0, event.key.timestamp,
                                 GetUiTicks()};
            if (PassesKeyRepeatFilter(*run.ui, press)) HandleGameKey(run, press);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void QuitRun(ClientRun& run) {
    // A run that ends before its interface exists has no options to save, but must still stop.
    if (run.ui) SaveControlOptions(*run.ui);
    run.input.running = false;
}

WindowSize BoundRunningWindowSize(ClientRun& run, WindowSize wanted, WindowSize largest) {
    // Both sides must fit. With a largest size of 3840 x 2160, a wanted 5000 x 700 is refused for
    // its width alone, and the replacement is fitted to the largest size, not scaled down from the
    // wanted one.
    if (wanted.width <= largest.width && wanted.height <= largest.height) return wanted;
    const WindowSize used = run.input.login_active ? FitWindowToBounds43(largest.width, largest.height)
                                                   : FitWindowToBounds(largest.width, largest.height);
    SayRefusedWindowSize(run.replaced_window_sizes, "[Window]", wanted, largest, used);
    return used;
}

WindowSize SnapResizedWindow(WindowSize remembered, int width, int height, bool login_pages) {
    // Widened before subtracting, so that extreme sizes cannot overflow. From a remembered 1100 x
    // 750, a resize to 1200 x 760 changes the width by 100 and the height by 10, so the width
    // leads and the height follows from it.
    const long long width_change = std::llabs(static_cast<long long>(width) - remembered.width);
    const long long height_change = std::llabs(static_cast<long long>(height) - remembered.height);
    if (width_change < height_change) return login_pages ? SnapWindowHeight43(height) : SnapWindowHeight(height);
    return login_pages ? SnapWindowWidth43(width) : SnapWindowWidth(width);
}

void RouteEvent(ClientRun& run, const SDL_Event& event) {
    GameInputState& input = run.input;
    // Some renderers lose what their render targets hold; the floor layer is drawn again from the map.
    if ((event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) && run.world) {
        ForgetFloorLayer(*run.world);
    }
    if (IsGameWindowEvent(run, event)) {
        const Uint8 kind = event.window.event;
        // Minimising counts as lost focus for the sound. The way back is different: it starts the
        // focus probe instead of setting the audio focus here.
        if (kind == SDL_WINDOWEVENT_FOCUS_LOST || kind == SDL_WINDOWEVENT_MINIMIZED) SetAudioFocus(*run.audio, false);
        if (kind == SDL_WINDOWEVENT_FOCUS_GAINED || kind == SDL_WINDOWEVENT_RESTORED) {
            TrackWindowFocus(run.focus_probe);
        }
    }
    if (run.flags.multiclient_page && event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
        // Counts the focus events of whichever window they name, unlike the block above, which
        // looks at the game window alone.
        ++run.loop.synthetic_focus_events;
    }
    // Cleared for each event, so that a click sound noted during one event does not carry over to
    // the next.
    input.click_sound_played = false;
    if (IsLeftButton(event, SDL_MOUSEBUTTONDOWN) &&
        !AcceptPointerPress(input.pointer_gate, event.button.x, event.button.y, event.button.timestamp)) {
        // A refused press ends here, before the stored points change and before a taker could
        // begin a click or drag. The gate works on the raw window coordinates, not the logical
        // ones.
        return;
    }
    if (IsLeftButton(event, SDL_MOUSEBUTTONUP) && !TakePointerRelease(input.pointer_gate)) return;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Both gates start afresh after a focus loss. This happens ahead of the chain, so it does
        // not depend on who takes the event.
        ResetPointerGate(input.pointer_gate);
        ResetMacroKeyGate(input.macro_gate);
    }
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        run.loop.event_point = MapWindowPointToLogical(run.renderer, static_cast<float>(event.button.x),
                                                       static_cast<float>(event.button.y));
        run.loop.last_event_point = run.loop.event_point;
    } else {
        // Events without a button have no click point, and zeroing it keeps an old click from
        // being read again. The last point survives, because keys and the wheel still need to know
        // where the pointer was.
        run.loop.event_point = {0, 0};
        if (event.type == SDL_MOUSEMOTION) {
            run.loop.last_event_point = MapWindowPointToLogical(run.renderer, static_cast<float>(event.motion.x),
                                                                static_cast<float>(event.motion.y));
        }
    }
    // The market comes before the quit and window handling, so an event it takes is not seen by
    // any of the steps below.
    if (RouteToMarket(run, event)) return;
    if (HandleHdPreviewKey(run, event)) return;
    if (HandleQuitAndWindowEvent(run, event)) return;
    // The login pages take over here; the prompt, mouse and keyboard routing below belong to the
    // game screen.
    if (input.login_active) {
        RouteLoginEvent(run, event, run.loop.last_event_point);
        return;
    }
    if (RouteToReconnectPrompt(run, event)) return;
    if (RouteGameMouse(run, event)) return;
    RouteGameKeyboard(run, event);
}
