// The window-size files: `window.ini`, a read-only preset, and `window-last.ini`, the per-user memory of the
// last window size and game size.
#pragma once

#include <filesystem>
#include <string>

#include "client/shell/settings/command_line.h"
#include "client/shell/settings/window_sizing.h"

// Folder of the running program, or the current folder when its path cannot be read.
std::filesystem::path GetExecutableDir();

// The per-user client folder (`TavriClassic` inside the per-user data root); empty when the root is missing,
// empty or 32768 characters or longer.
std::filesystem::path GetPerUserClientDir();

// Reads `<prefix>width` and `<prefix>height`, starting from the values passed in. False (outputs unchanged)
// when the file cannot be opened, a size value holds no 32-bit number, or the result is not above 0.
bool ReadWindowSizeFile(const std::filesystem::path& path, int& width, int& height, const std::string& prefix);

std::filesystem::path GetWindowStatePath();
bool LoadWindowState(const std::filesystem::path& path, WindowSize& size, const std::string& prefix);
bool SaveWindowState(const std::filesystem::path& path, WindowSize window, WindowSize game);

// Fills the window size from the first `window.ini` candidate that yields one, unless `--window-size` was given.
void LoadWindowIni(CommandLineOptions& options);

// The three places of a file that may sit in a `config` folder: beside the program, three levels above it,
// and in the current folder.
std::filesystem::path ConfigCandidate(int index, const std::string& file_name);
