// What kind of run the command line asks for, worked out once at start-up: which steps of the start-up run, which
// files it reads, and which windows it opens.
#pragma once

#include "client/shell/settings/command_line.h"

struct RunFlags {
    // None of --self-test, --network-probe, --full-ui-demo, --startup-check, and no --capture: a player's run,
    // which remembers its window size.
    bool interactive = false;
    bool multiclient_page = false;      // --full-ui-demo with the "multiclient-timing" page
    bool capture_mode = false;          // --capture names a picture file
    bool hd_preview_source = false;     // --hd-character-bank or --hd-look-registry
    bool hd_capture_page = false;       // a capture of a page drawn in the HD text pass, at the game window size
    bool login_page_capture = false;    // a capture of a "login-" page
    bool reads_window_state = false;    // the remembered sizes are loaded (unless --window-size is given)
    bool opens_startup_window = false;  // the loading window shows the start-up's progress
    bool loading_capture = false;       // --startup-check --ui-page loading-art --capture FILE
    bool offline_mode = false;          // --full-ui-demo, --self-test or --effect-demo: asset studies may run
    // The window waits for a person: a player's run or a preview without a capture (not the self-test, the network
    // probe, the start-up check or the multi-client page, which end by themselves). Such a run always opens the
    // start-up window first, which ends it at once where SDL fell back to drawing off-screen by itself.
    bool needs_screen = false;
    // Not with --full-ui-demo, --self-test or a capture: a preview may read the player's settings files (control
    // options, custom options, window sizes, graphics choice) but whatever its page changes, it leaves them as they
    // were. Only a graphics choice file that the command line names for the run is still written.
    bool writes_player_settings = false;
    bool login_screens_shown = false;  // set once the window opens, by LoginScreensShown
};

RunFlags ComputeRunFlags(const CommandLineOptions& options);

// Whether the pre-game pages come first; otherwise the run goes straight to the game screen (and logs in by itself
// when it has a server and a user name). Asked once the start-up has settled the server fields.
bool LoginScreensShown(const CommandLineOptions& options, const RunFlags& flags);
