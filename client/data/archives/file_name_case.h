// Data folders copied from Windows may spell file names in another letter case than the program asks for.
#pragma once

#include <filesystem>
#include <string_view>

// The entry of `folder` whose name equals `name` ignoring ASCII letter case; when several do, the one that sorts
// first. Empty when there is none or the folder cannot be listed.
std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// `path` itself when it exists as spelled, else the entry of its folder whose name matches its last component
// ignoring letter case, else `path` unchanged (so that the caller's error names what it asked for).
std::filesystem::path ResolveFileNameCase(const std::filesystem::path& path);
