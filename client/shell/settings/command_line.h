// The client's command line: one record of every run-time switch, filled once before anything else runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct CommandLineOptions {
    // Modes.
    bool self_test = false;
    bool startup_check = false;
    bool asset_demo = false;
    bool packet_demo = false;
    bool full_ui_demo = false;
    bool effect_demo = false;
    bool network_probe = false;
    bool movement_debug = false;
    std::string ui_page;

    // Previews and studies.
    std::filesystem::path mantle_preview;
    int mantle_look = 0;
    std::filesystem::path effect_data;
    int monster_look = 1601;
    int effect_id = 0;  // 0: not given, the first playable effect
    int crown_look = -1;
    int crown_color = 0;
    std::filesystem::path hd_character_bank;
    std::filesystem::path hd_look_registry;
    std::filesystem::path hd_assets;
    bool hd_validate = false;
    bool hd_cache_benchmark = false;
    bool hd_preview = false;
    bool hd_online_preview = false;
    std::filesystem::path hd_live_capture;
    float hd_scale = 1.0f;
    int hd_pose = -1;
    std::filesystem::path head_study;
    bool head_study_new = false;
    int head_study_hair = 0;
    int head_study_crown = 0;  // as given; the crown look used is this minus 1 (-1 none)
    int head_study_motion = 1;
    int head_study_direction = 0;
    bool graphics_choice_preview = false;
    int hd_mapped_body = -1;

    // Server and account of an automatic login.
    std::string server;
    int port = 2010;
    std::string map_server;
    int map_port = 0;
    std::string username;
    std::string password;

    // Files and folders.
    std::filesystem::path data_root;
    std::filesystem::path window_state_file;
    std::filesystem::path character_data;
    std::filesystem::path graphics_settings_file;
    std::filesystem::path map;
    std::filesystem::path maps_root;
    std::filesystem::path capture;
    std::filesystem::path movement_trace;

    // Graphics profile: 0 classic, 1 HD.
    int graphics_profile = 0;
    bool graphics_profile_given = false;
    bool graphics_profile_invalid = false;

    // The local character of offline previews.
    int position_x = -1;
    int position_y = -1;
    int body_style = 0;
    int head_style = -1;
    int head_color = 0;
    int body_color = -1;
    int weapon_look = -1;
    int shield_look = -2;
    int facing = -1;
    int animation_frame = -1;
    int mount_color = 0;
    int walk_ms = -1;
    int animation_ms = 0;
    int weapon_frame_offset = -1;

    // Window.
    int window_width = 968;
    int window_height = 660;
    bool window_size_given = false;

    // Whole-record comparison, for the checks that one reading of the command line equals another.
    bool operator==(const CommandLineOptions&) const = default;
};

// Never fails and never prints: out-of-range values are clamped, unknown words skipped, and an invalid
// graphics profile only sets `graphics_profile_invalid`.
CommandLineOptions ParseCommandLine(int argc, const char* const* argv);

// Every option word the parser knows, in its table's order; the documentation's check reads them.
std::vector<std::string_view> CommandLineOptionWords();

// The crown look of the head study (-1 for none).
inline int HeadStudyCrownLook(const CommandLineOptions& options) {
    return options.head_study_crown - 1;
}
