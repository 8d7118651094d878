// The HD look registry: a small text file that names, per look number, an RGBA character package lying in the
// registry's own folder. The packages are read only when a look is first drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/data/hd/hd_rgba_package.h"

struct HdLookRegistryEntry {
    std::filesystem::path package_path;
    HdRgbaPackage package;  // empty until the renderer first loads it
    bool failed = false;    // set by the renderer when the package would not load, so it is not read every frame
};

using HdLookRegistry = std::unordered_map<std::uint16_t, HdLookRegistryEntry>;

// Reads a registry file into a new registry; `registry` changes only on success.
bool ReadHdLookRegistry(const std::filesystem::path& file, HdLookRegistry& registry, std::string& error);

// Reads the registry's text; `folder` is where the packages must lie.
bool ParseHdLookRegistryText(std::string_view text, const std::filesystem::path& folder, HdLookRegistry& registry,
                             std::string& error);

void DestroyHdLookRegistryTextures(HdLookRegistry& registry);
