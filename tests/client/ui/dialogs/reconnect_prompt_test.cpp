/*
 * Walks the reconnect prompt through a run of key presses, checking the answer and the focused
 * button after each one.
 */
#include "client/ui/dialogs/reconnect_prompt.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

TEST(HandleReconnectPromptKey, FocusKeysAndAnswers) {
    // Rows build on each other: each starts from the focus the previous one left, so their order
    // matters. Enter answers with the focused button, 0 for Reconnect and 1 for Leave, while
    // Escape leaves even with the focus on 0.
    struct Step {
        SDL_Keycode key;
        ReconnectChoice choice;
        std::uint32_t focus;
    } steps[] = {
        {SDLK_RETURN, ReconnectChoice::Reconnect, 0}, {SDLK_RIGHT, ReconnectChoice::None, 1},
        {SDLK_RETURN, ReconnectChoice::Leave, 1},     {SDLK_UP, ReconnectChoice::None, 0},
        {SDLK_TAB, ReconnectChoice::None, 1},         {SDLK_LEFT, ReconnectChoice::None, 0},
        {SDLK_ESCAPE, ReconnectChoice::Leave, 0},     {SDLK_DOWN, ReconnectChoice::None, 1},
        {SDLK_KP_ENTER, ReconnectChoice::Leave, 1},   {SDLK_a, ReconnectChoice::None, 1},
    };
    UiState ui;
    OpenReconnectPrompt(ui);
    for (const Step& step : steps) {
        SCOPED_TRACE(SDL_GetKeyName(step.key));
        EXPECT_EQ(HandleReconnectPromptKey(ui, step.key), step.choice);
        EXPECT_EQ(ui.reconnect_focus, step.focus);
    }
    // The last row left the focus on 1; closing resets it, and further keys neither answer nor
    // move it.
    CloseReconnectPrompt(ui);
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_RIGHT}) {
        EXPECT_EQ(HandleReconnectPromptKey(ui, key), ReconnectChoice::None);
        EXPECT_EQ(ui.reconnect_focus, 0u);
    }
}

}  // namespace
