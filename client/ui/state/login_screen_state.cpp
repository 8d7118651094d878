/*
 * Resets the login pages' state and wipes typed texts explicitly, since plain assignment may leave
 * old characters in memory.
 */
#include "client/ui/state/login_screen_state.h"

#include "platform/secure_memory.h"

void InitLoginScreenState(LoginScreenState& state) {
    for (std::string& text : state.field_texts) platform::WipeString(text);
    state = LoginScreenState{};
}

void WipeLoginPasswords(LoginScreenState& state) {
    for (std::size_t i = 1; i < state.field_texts.size(); ++i) platform::WipeString(state.field_texts[i]);
}
