/*
 * Loads and saves a set of on/off options as key=value text. One table pairs each key with its
 * member and drives both directions, so a new option needs a single row there. Loading starts from
 * the defaults and changes only the keys it finds.
 */
#include "client/shell/settings/custom_options.h"

#include <string>

#include "common/ascii_case.h"
#include "common/settings_text.h"

namespace {

struct Key {
    const char* name;
    bool CustomOptions::*member;
};

// Names must be lower case, because the loader lowers the key it read before comparing.
constexpr Key kKeys[] = {
    {"fast_move", &CustomOptions::fast_move},
    {"show_damage", &CustomOptions::show_damage},
    {"show_character_names", &CustomOptions::show_character_names},
    {"show_titles", &CustomOptions::show_titles},
    {"show_gui_text", &CustomOptions::show_gui_text},
    {"show_npc_names", &CustomOptions::show_npc_names},
    {"screen_shock", &CustomOptions::screen_shock},
};

}  // namespace

CustomOptions LoadCustomOptions(const std::filesystem::path& path) {
    CustomOptions options;
    std::string file;
    if (!ReadSettingsText(path, file)) return options;
    for (std::string_view line : SplitLines(file)) {
        std::string_view text = CutComment(line);
        if (text.empty()) continue;
        std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = LowerAscii(StripBomAndTrim(text.substr(0, eq)));
        std::string value = LowerAscii(StripBomAndTrim(text.substr(eq + 1)));
        // Anything else, an empty value included, switches the option off.
        bool on = value == "1" || value == "on" || value == "true" || value == "yes";
        for (const Key& k : kKeys) {
            // An unknown key matches no row and is ignored; for a repeated key the last line wins.
            if (key == k.name) options.*(k.member) = on;
        }
    }
    return options;
}

bool SaveCustomOptions(const std::filesystem::path& path, const CustomOptions& options) {
    std::string text = "# Tavri Classic local F12 options\n";
    // Writes "on" or "off", both of which the loader reads back.
    for (const Key& k : kKeys) text += std::string(k.name) + "=" + (options.*(k.member) ? "on" : "off") + "\n";
    return SaveSettingsFile(path, text);
}
