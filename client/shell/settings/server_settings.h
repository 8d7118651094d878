// `server.ini`: the login server and an optional map-server override.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "client/shell/settings/command_line.h"

struct ServerSettings {
    std::string host;
    std::string map_host;
    std::uint32_t port = 2000;
    std::uint32_t map_port = 0;
};

inline constexpr std::uint64_t kServerIniMaxBytes = 8192;

// Strict reader: 0 when no file exists (outputs untouched), 1 when read and parsed, 2 on failure with `error`.
int LoadServerIni(const std::filesystem::path& path, ServerSettings& settings, std::string& error);
bool ParseServerIni(const std::string& text, ServerSettings& settings, std::string& error);

// Lenient reader: applies what it understands straight to the options. True when the options name a server.
bool ApplyServerIniOverrides(const std::filesystem::path& path, CommandLineOptions& options);
void LoadServerIniFromCandidates(CommandLineOptions& options);

// Checks a host name and rewrites it in canonical form (see the strict reader's rules).
bool NormalizeHostName(std::string& host, bool allow_empty);
bool ParsePortText(const std::string& text, bool allow_zero, std::uint32_t& value);
