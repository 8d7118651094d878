/*
 * Copies the server's reported flags into the control options and settles the sound setting, then
 * lets the options pages read a row or change fast move through the same record.
 */
#include "client/ui/state/server_options.h"

#include "client/ui/state/ui_state.h"

void ApplyServerOptions(UiState& ui, const ServerOptionFlags& flags) {
    ControlOptions& options = ui.control_options;
    options.option_rows.server_option_6 = flags[0];
    options.option_rows.server_option_5 = flags[1];
    options.option_rows.server_option_4 = flags[2];
    options.custom_options[kFastMove] = flags[3];

    const bool server_sound = flags[4];
    options.server_audio_effects = server_sound;
    options.server_options_received = true;
    if (!options.audio_effects_chosen) {
        options.audio_effects = server_sound;
    } else if (server_sound != options.audio_effects) {
        options.pending_option_request = kSoundEffectsServerOption;
    }
    // Taken from the settled value, not from flags[4]: with a stored choice of on and a report of
    // off, the row stays on.
    options.option_rows.sound_effects = options.audio_effects;
    options.sound_settings_changed = true;
}

bool IsOptionRowOn(const ControlOptions& options, std::size_t row) {
    bool OptionRows::*const shown = kOptionRowSwitches[row];
    // A null entry means fast move; `row` must be a valid index into kOptionRowSwitches, as
    // nothing here checks it.
    return shown == nullptr ? options.custom_options[kFastMove] : options.option_rows.*shown;
}

bool ChooseFastMove(ControlOptions& options, bool on) {
    if (options.custom_options[kFastMove] == on) return false;
    options.custom_options[kFastMove] = on;
    options.custom_options_changed = true;
    options.pending_option_request = kFastMoveServerOption;
    return true;
}
