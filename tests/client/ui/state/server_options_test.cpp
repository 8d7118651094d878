/*
 * Applies a server's five option flags to a UiState and checks what lands where. Flags are written
 * to the option rows, and fast move and sound also to the settings behind them. Sound has one more
 * step: the server's value is recorded, but a choice the player made stays in force, and a
 * difference between the two becomes a pending request to the server.
 */
#include "client/ui/state/server_options.h"

#include <gtest/gtest.h>

#include "client/ui/state/ui_state.h"

namespace {

TEST(ServerOptions, FlagsLandInTheirRows) {
    UiState ui;
    // All rows and the fast move setting start off, so what is on afterwards came from the call.
    ui.control_options.option_rows = {false, false, false, false, false, false, false, false, false, false, false};
    ui.control_options.custom_options[kFastMove] = false;
    ApplyServerOptions(ui, {true, false, false, true, true});
    const auto& options = ui.control_options;
    EXPECT_TRUE(options.option_rows.server_option_6);
    EXPECT_FALSE(options.option_rows.server_option_5);
    EXPECT_FALSE(options.option_rows.server_option_4);
    EXPECT_TRUE(IsOptionRowOn(options, kFastMoveRow));
    EXPECT_TRUE(options.custom_options[kFastMove]);
    EXPECT_FALSE(options.option_rows.music);  // local rows stay
    EXPECT_FALSE(options.option_rows.double_click);

    // The reversed flags on the same state show that a flag is cleared as well as set.
    ApplyServerOptions(ui, {false, true, true, false, true});
    EXPECT_FALSE(options.option_rows.server_option_6);
    EXPECT_TRUE(options.option_rows.server_option_5);
    EXPECT_TRUE(options.option_rows.server_option_4);
    EXPECT_FALSE(IsOptionRowOn(options, kFastMoveRow));
    EXPECT_FALSE(options.custom_options[kFastMove]);
}

TEST(ServerOptions, SoundFollowsTheServerUnlessThePlayerChose) {
    UiState follows;
    ApplyServerOptions(follows, {false, false, false, false, false});
    EXPECT_FALSE(follows.control_options.audio_effects);
    EXPECT_FALSE(follows.control_options.option_rows.sound_effects);
    EXPECT_FALSE(follows.control_options.server_audio_effects);
    EXPECT_TRUE(follows.control_options.server_options_received);
    EXPECT_TRUE(follows.control_options.sound_settings_changed);
    EXPECT_EQ(follows.control_options.pending_option_request, 0);

    // The player's stored choice wins and the server is asked to switch back.
    UiState chosen;
    chosen.control_options.audio_effects = true;
    chosen.control_options.audio_effects_chosen = true;
    // The row starts out of step with the setting, so its later true shows that the call rewrites
    // it.
    chosen.control_options.option_rows.sound_effects = false;
    ApplyServerOptions(chosen, {false, false, false, false, false});
    EXPECT_TRUE(chosen.control_options.audio_effects);
    EXPECT_TRUE(chosen.control_options.option_rows.sound_effects);
    EXPECT_FALSE(chosen.control_options.server_audio_effects);
    EXPECT_EQ(chosen.control_options.pending_option_request, kSoundEffectsServerOption);
    EXPECT_TRUE(chosen.control_options.sound_settings_changed);

    // Agreeing with the server asks for nothing.
    UiState agreed;
    agreed.control_options.audio_effects_chosen = true;
    ApplyServerOptions(agreed, {false, false, false, false, true});
    EXPECT_EQ(agreed.control_options.pending_option_request, 0);
}

}  // namespace
