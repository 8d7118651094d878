// Where other file systems (and bind mounts of folders or files) are attached, so that a recursive removal can
// stop at them instead of deleting what another mount shows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Mount points of this process's view, as absolute paths without symbolic links. False with `error` when the
// system's table cannot be read; an uninstall must then not guess.
bool ReadMountPoints(std::vector<std::filesystem::path>& out, std::string* error = nullptr);

// Mount points listed in the text of a mount table in the form of /proc/self/mountinfo (the fifth field of each
// line, with its octal escapes undone). Lines that do not have that shape are skipped.
std::vector<std::filesystem::path> ParseMountInfo(std::string_view text);

}  // namespace platform
