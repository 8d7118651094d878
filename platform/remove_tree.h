// Removing a folder that this program made, with everything in it, so that nothing it does reaches outside.
#pragma once

#include <filesystem>

namespace platform {

// Removes the entry at `path`: a file or a symbolic link as itself, a folder with all its content. Never follows
// a symbolic link (a link inside is removed as a link) and never enters a folder on another file system (what a
// mount shows stays, and so does the folder it is mounted on). True when nothing is left at `path`; false with
// errno otherwise (EBUSY for a folder that is itself a mount point).
bool RemoveTree(const std::filesystem::path& path);

}  // namespace platform
