/*
 * Brings the client from the game screen back to the login menu. AnswerLogoutPrompt maps the
 * prompt's answer to nothing, the end of the program or ResetSessionOnLogout, which saves,
 * disconnects and resets in a fixed order. Parts of the run that may be absent are tested one by
 * one, so the reset also works on a partly built run.
 */
#include "client/shell/input/logout.h"

#include <cstdio>
#include <string>

#include "client/data/audio/audio.h"
#include "client/data/sprites/running_effects.h"
#include "client/session/world/entity_model.h"
#include "client/shell/input/walk_input.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/control_options_file.h"
#include "common/terminal_text.h"

namespace {

// Drops held keys, open prompts, drags and targets, so that nothing begun in the old session acts
// in the next one.
void ClearGameInput(GameInputState& input) {
    ResetMovementInput(input);
    input.chat_scroll_key = HeldKey{};
    input.list_key = HeldKey{};
    input.last_cycle_key = HeldKey{};
    input.attack_held_a = false;
    input.attack_held_space = false;
    input.item_choice_prompt = false;
    input.drop_prompt = false;
    input.emotion_prompt = false;
    input.unequip_prompt = false;
    input.spell_choice_prompt = false;
    input.drop_all = false;
    input.item_press_slot = 0;
    input.item_dragging = false;
    input.pending_spell_slot = 0;
    input.current_target = 0;
    input.confirmed_target = 0;
    input.direct_target_spell = false;
    input.next_attack_ms = 0;
    input.gm_light_percent = 100;
}

// A failure to start the music is only printed to stderr; the logout goes on.
void RestartLoginMusic(AudioManager& audio) {
    StopAllAudio(audio);
    std::string error;
    if (!PlayMusic(audio, kLoginMusicId, error)) PrintTerminalLine(stderr, kLoginMusicRestoreFailedPrefix + error);
}

// The login pages from their start values on the menu. The graphics choice keeps what the run offers and what is
// in effect, so the pages never show a profile other than the one the world draws with.
void RestartLoginScreens(ClientRun& run) {
    LoginScreenState& login = run.login;
    InitLoginScreenState(login);
    login.page = kLoginPageMenu;
    login.menu_entry = 1;
    login.graphics_choice_offered = run.options.graphics_choice_preview;
    login.graphics_choice = run.graphics_profile;
    run.loop.login_drag.active = false;
}

}  // namespace

void ResetSessionOnLogout(ClientRun& run, LogoutReason reason) {
    GameInputState& input = run.input;
    // Must come before ResetAccountState, which resets parts of the same UI state.
    if (run.ui) SaveControlOptions(*run.ui);
    input.click_walk_path.clear();
    input.click_walk_started = false;
    input.click_walk_pending = false;
    SDL_StopTextInput();
    if (run.connection) Logout(*run.connection);
    if (run.session) ResetProtocolSession(*run.session);
    if (run.world) ResetWorld(*run.world);
    if (run.effects) ClearActiveEffects(*run.effects);
    if (run.ui) ResetAccountState(*run.ui, reason);
    if (run.audio) RestartLoginMusic(*run.audio);
    // Set regardless of which parts exist, so events go to the login pages from here on.
    input.login_active = true;
    RestartLoginScreens(run);
    ClearGameInput(input);
}

void AnswerLogoutPrompt(ClientRun& run, std::uint8_t answer) {
    if (answer == 0) return;
    if (answer == 2) {
        run.input.running = false;
        return;
    }
    ResetSessionOnLogout(run, LogoutReason::Lost);
}
