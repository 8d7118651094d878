// `renderer.ini` (which SDL render driver to ask for) and `graphics.ini` (the Classic or HD profile).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct RendererChoice {
    std::string driver;
    std::string source;  // "environment", "user", "portable" or "default"
};

inline constexpr std::size_t kRendererIniMaxBytes = 16384;

std::string TrimPreferenceValue(std::string_view text);
std::string ReadRendererDriverPreference(const std::filesystem::path& path);
RendererChoice ChooseRendererDriver(const std::filesystem::path& portable_path, const std::filesystem::path& user_path,
                                    const std::optional<std::string>& environment_value);

// Per-user `renderer.ini` (empty when there is no per-user folder) and the portable one beside the program.
std::filesystem::path GetUserRendererSettingsPath();
std::filesystem::path GetPortableRendererSettingsPath();

// True for HD, false for Classic.
bool ReadGraphicsProfile(const std::filesystem::path& path);

// Writes `graphics.ini` for the choice (1 HD, anything else Classic). False when the folder cannot be created or
// the file cannot be written; the old file then stays as it was.
bool WriteGraphicsProfileFile(const std::filesystem::path& path, int choice);

// `--graphics-settings-file` when given, else `graphics.ini` in the `config` folder beside the program.
std::filesystem::path GetGraphicsSettingsPath(const std::filesystem::path& option_path);
