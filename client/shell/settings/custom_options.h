// `custom_options.ini`: presets of the seven on/off switches of the in-game options page.
#pragma once

#include <filesystem>

struct CustomOptions {
    bool fast_move = false;
    bool show_damage = true;
    bool show_character_names = true;
    bool show_titles = true;
    bool show_gui_text = true;
    bool show_npc_names = true;
    bool screen_shock = true;
    friend bool operator==(const CustomOptions&, const CustomOptions&) = default;
};

// Never fails: a missing or unreadable file gives the defaults.
CustomOptions LoadCustomOptions(const std::filesystem::path& path);
bool SaveCustomOptions(const std::filesystem::path& path, const CustomOptions& options);
