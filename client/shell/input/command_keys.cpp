/*
 * Acts on Enter, a few modifier keys and the world map's Enter. An open target prompt claims Enter
 * before anything else; then a confirmed NPC may take it, then the overlay and fullscreen switches
 * are tried, and other presses are left to later bindings. The fullscreen switch works with the
 * window's resize handling through the remembered size and a restore deadline in the input state.
 */
#include "client/shell/input/command_keys.h"

#include "client/session/world/entity_model.h"
#include "client/shell/input/key_context.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/input/request_senders.h"
#include "client/shell/input/text_keys.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

// Takes Enter whether or not anything came of it, so with the prompt open Enter does not reach the
// bindings below. A refused cast leaves the prompt and the waiting spell as they are, ready for
// another try.
bool EnterOnTargetPrompt(ClientRun& run, const KeyPress& press) {
    GameInputState& input = run.input;
    if (input.pending_spell_slot == 0) {
        if (!HasCommandModifier(press.modifiers) && IsKnownNpc(*run.world, input.current_target)) {
            ClickNpcTarget(MakeTargetContext(run), input.current_target);
        }
    } else if (CastSpellOnTarget(MakeTargetContext(run), input.pending_spell_slot)) {
        ClearTargetPrompt(*run.ui);
        input.pending_spell_slot = 0;
        input.direct_target_spell = false;
    }
    return true;
}

// Size events are not taken while fullscreen, so the remembered size is still the player's window size when the
// window comes back, and it is set again: without a window manager SDL keeps the fullscreen size, and a window
// manager may report it late.
void SwitchFullscreen(ClientRun& run) {
    GameInputState& input = run.input;
    const bool fullscreen = !input.fullscreen;
    // SDL answers non-zero on failure; returning here keeps the flag in step with the window's
    // real mode.
    if (SDL_SetWindowFullscreen(run.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    input.fullscreen = fullscreen;
    if (fullscreen) {
        // Ends a hold that may still be running from an earlier return to the window.
        input.windowed_restore_until_ms = 0;
        return;
    }
    SDL_SetWindowSize(run.window, input.remembered_window_size.width, input.remembered_window_size.height);
    // Until this deadline the resize handling puts the remembered size back; leaving fullscreen at
    // tick 5000 holds it until 6000.
    input.windowed_restore_until_ms = GetUiTicks() + kWindowedRestoreMs;
}

}  // namespace

bool TakeCommandKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    UiState& ui = *run.ui;
    GameInputState& input = run.input;
    const std::uint16_t mod = press.modifiers;
    const bool enter = IsEnterKey(press.key);
    if (enter && IsTargetPromptOpen(ui)) return EnterOnTargetPrompt(run, press);
    if (enter && !HasCommandModifier(mod) && !IsDialogOrMarketOpen(ui) &&
        IsKnownNpc(*run.world, input.confirmed_target)) {
        ClickNpcTarget(MakeTargetContext(run), input.confirmed_target);
        return true;
    }
    const bool ctrl_alt = HasCtrl(mod) && HasAlt(mod);
    const bool alt_only = HasAlt(mod) && !HasCtrl(mod) && !HasGui(mod);
    if (press.key == SDLK_p && ctrl_alt) {
        input.connection_info = !input.connection_info;
    } else if (press.key == SDLK_x && ctrl_alt) {
        input.performance_diagnostics = !input.performance_diagnostics;
        AppendNoticeText(ui, input.performance_diagnostics ? "Diagnostik performa: ON" : "Diagnostik performa: OFF");
    } else if (enter && alt_only) {
        SwitchFullscreen(run);
    } else {
        return false;
    }
    return true;
}

bool TakeWorldMapEnter(ClientRun& run, const KeyPress& press, KeyNotes&) {
    UiState& ui = *run.ui;
    if (!IsEnterKey(press.key) || GetDialogKind(ui) != DialogKind::WorldMap) return false;
    ConfirmWorldMapTravel(ui);
    SendWorldMapChoice(ui, run.connection.get());
    return true;
}
