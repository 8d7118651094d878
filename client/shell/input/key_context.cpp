/*
 * Answers from the UI state and the connection what the key bindings ask before acting, and
 * bundles the run's parts into the context that the target senders take; run.ui, run.world and
 * run.session must exist.
 */
#include "client/shell/input/key_context.h"

#include <SDL.h>

#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"

bool IsPlainState(const UiState& ui) {
    return !IsDialogOrMarketOpen(ui) && !NeedsTextInput(ui) && !IsTargetPromptOpen(ui);
}

void StopTextInputUnlessNeeded(const UiState& ui) {
    if (!NeedsTextInput(ui)) SDL_StopTextInput();
}

bool OnMapServer(const ClientRun& run) {
    return run.connection != nullptr && IsMapConnected(*run.connection);
}

TargetRequestContext MakeTargetContext(ClientRun& run) {
    return {run.input, *run.ui, *run.world, run.connection.get(), GetOwnCharacterId(*run.session), Requests(run)};
}
