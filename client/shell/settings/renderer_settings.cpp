/*
 * Chooses the SDL render driver from the environment value, then the per-user file, then the
 * portable one, and reads and writes the graphics profile. Nothing is cached, so each call reads
 * its file afresh. A file that is absent or names no accepted driver passes the choice on to the
 * next source, ending in a built-in default.
 */
#include "client/shell/settings/renderer_settings.h"

#include "client/shell/settings/window_settings.h"
#include "common/ascii_case.h"
#include "common/settings_text.h"

namespace fs = std::filesystem;

namespace {
bool IsPreferenceBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool IsAcceptedDriver(const std::string& value) {
    return value == "auto" || value == "software" || value == "direct3d11" || value == "direct3d" || value == "opengl";
}
}  // namespace

std::string TrimPreferenceValue(std::string_view text) {
    while (!text.empty() && IsPreferenceBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsPreferenceBlank(text.back())) text.remove_suffix(1);
    // Lower-casing here makes keys and values case-insensitive: " Driver = OpenGL" yields "driver"
    // and "opengl".
    return LowerAscii(text);
}

std::string ReadRendererDriverPreference(const fs::path& path) {
    std::string text;
    if (path.empty() || !ReadSettingsText(path, text, kRendererIniMaxBytes, SettingsFileLimit::Cut)) return {};
    for (std::string_view line : SplitLines(text)) {
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (TrimPreferenceValue(line.substr(0, eq)) != "driver") continue;
        std::string value = TrimPreferenceValue(line.substr(eq + 1));
        // A value off the accepted list does not end the search: "driver=foo" followed by
        // "driver=opengl" gives "opengl".
        if (IsAcceptedDriver(value)) return value;
    }
    return {};
}

RendererChoice ChooseRendererDriver(const fs::path& portable_path, const fs::path& user_path,
                                    const std::optional<std::string>& environment_value) {
    // The environment value is passed on exactly as given, without trimming or lower-casing.
    if (environment_value && !environment_value->empty()) return {*environment_value, "environment"};
    const std::pair<const fs::path*, const char*> files[] = {{&user_path, "user"}, {&portable_path, "portable"}};
    for (const auto& [path, source] : files) {
        std::string driver = ReadRendererDriverPreference(*path);
        // "auto" counts as an answer: in the user file it gives "direct3d11" and the portable file
        // is not consulted.
        if (!driver.empty()) return {driver == "auto" ? "direct3d11" : driver, source};
    }
    return {"direct3d11", "default"};
}

fs::path GetUserRendererSettingsPath() {
    fs::path dir = GetPerUserClientDir();
    return dir.empty() ? fs::path() : dir / "renderer.ini";
}

fs::path GetPortableRendererSettingsPath() {
    return GetExecutableDir() / "config" / "renderer.ini";
}

bool ReadGraphicsProfile(const fs::path& path) {
    std::string text;
    if (!ReadSettingsText(path, text)) return false;
    for (std::string_view line : SplitLines(text)) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The match is exact, so "profile = hd" or "Profile=HD" is passed over; the first line
        // that matches decides.
        if (line == "profile=hd") return true;
        if (line == "profile=classic") return false;
    }
    return false;
}

bool WriteGraphicsProfileFile(const fs::path& path, int choice) {
    std::string text = std::string("[graphics]\nprofile=") + (choice == 1 ? "hd" : "classic") + "\n";
    return SaveSettingsFile(path, text);
}

fs::path GetGraphicsSettingsPath(const fs::path& option_path) {
    return option_path.empty() ? GetExecutableDir() / "config" / "graphics.ini" : option_path;
}
