/*
 * Derives a run's flags from the parsed options alone, without opening a file or window. Later
 * flags build on earlier ones, so the order of the assignments matters. Whether the login pages
 * show is a separate question that takes the finished flags and reads the options again.
 */
#include "client/shell/startup/run_flags.h"

#include <algorithm>
#include <string_view>

namespace {

// Pages whose texts are drawn at window resolution, so their capture is taken at the game window size.
constexpr std::string_view kHdCapturePrefixes[] = {"messages-hd", "group-", "legends-frame", "dialog-legend-"};
// These must equal the whole page name, while the prefixes above also accept whatever follows:
// "group-x" counts, "legends-hd-x" does not.
constexpr std::string_view kHdCapturePages[] = {"character-names-hd", "npc-names-on",  "npc-names-off",
                                                "npc-names-only",     "npc-live-name", "legends-hd",
                                                "userlist-font-hd"};

}  // namespace

RunFlags ComputeRunFlags(const CommandLineOptions& options) {
    RunFlags flags;
    const std::string_view page = options.ui_page;
    flags.capture_mode = !options.capture.empty();
    flags.interactive = !options.self_test && !options.network_probe && !options.full_ui_demo &&
                        !options.startup_check && !flags.capture_mode;
    flags.multiclient_page = options.full_ui_demo && page == "multiclient-timing";
    flags.hd_preview_source = !options.hd_character_bank.empty() || !options.hd_look_registry.empty();
    flags.hd_capture_page =
        flags.capture_mode &&
        (std::any_of(std::begin(kHdCapturePrefixes), std::end(kHdCapturePrefixes),
                     [&](std::string_view prefix) { return page.starts_with(prefix); }) ||
         std::find(std::begin(kHdCapturePages), std::end(kHdCapturePages), page) != std::end(kHdCapturePages));
    flags.login_page_capture = flags.capture_mode && page.starts_with("login-");
    flags.reads_window_state = (flags.interactive || options.startup_check) && !options.window_size_given;
    // A capture normally suppresses this window, but --startup-check brings it back, which the
    // loading picture needs. The self-test, the network probe and the multi-client page keep it
    // closed even then.
    flags.opens_startup_window = !options.self_test && !flags.multiclient_page && !options.network_probe &&
                                 (!flags.capture_mode || options.startup_check);
    flags.loading_capture = options.startup_check && page == "loading-art" && flags.capture_mode;
    // Offline does not exclude interactive: --effect-demo alone sets both, and also leaves
    // writes_player_settings true.
    flags.offline_mode = options.full_ui_demo || options.self_test || options.effect_demo;
    flags.needs_screen = flags.opens_startup_window && !options.startup_check;
    flags.writes_player_settings = !options.full_ui_demo && !options.self_test && !flags.capture_mode;
    return flags;
}

// The first matching test decides, so the order is the rule: a "login-" capture shows the pages
// even under --full-ui-demo, and the graphics choice preview outranks the demo options.
bool LoginScreensShown(const CommandLineOptions& options, const RunFlags& flags) {
    if (flags.login_page_capture) return true;
    if (options.graphics_choice_preview) return !flags.capture_mode;
    if (flags.capture_mode || options.asset_demo || options.packet_demo || options.full_ui_demo ||
        options.effect_demo || options.movement_debug) {
        return false;
    }
    // A user name without a password still leads to the login pages; only both together skip them.
    if (options.hd_online_preview) return options.username.empty() || options.password.empty();
    return true;
}
