/*
 * Turns a key press into a focus change or an answer for the reconnect prompt; it leaves closing
 * the prompt to the caller.
 */
#include "client/ui/dialogs/reconnect_prompt.h"

#include "client/ui/state/ui_state.h"

ReconnectChoice HandleReconnectPromptKey(UiState& ui, SDL_Keycode key) {
    if (!ui.reconnect_prompt_open) return ReconnectChoice::None;
    switch (key) {
        case SDLK_LEFT:
        case SDLK_UP:
            ui.reconnect_focus = kReconnectFocus;
            return ReconnectChoice::None;
        // Tab does not toggle: pressed again on Leave, it stays there.
        case SDLK_TAB:
        case SDLK_RIGHT:
        case SDLK_DOWN:
            ui.reconnect_focus = kLeaveFocus;
            return ReconnectChoice::None;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Anything but kLeaveFocus counts as Reconnect.
            return ui.reconnect_focus == kLeaveFocus ? ReconnectChoice::Leave : ReconnectChoice::Reconnect;
        case SDLK_ESCAPE:
            return ReconnectChoice::Leave;
        default:
            return ReconnectChoice::None;
    }
}
