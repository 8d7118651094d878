// The patcher travels inside the client: the patcher may replace the client and its data but never itself, so at
// every ordinary start the client writes the patcher it carries beside itself, unless the file there already holds
// exactly those bytes. The write goes through a temporary file and an atomic replace, so a crash or a held
// patcher never leaves a half-written program; a failure is only reported and retried at the next start.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Bounds of a believable patcher image, in bytes.
inline constexpr std::size_t kMinPatcherImageBytes = 65536;
inline constexpr std::size_t kMaxPatcherImageBytes = 4194304;

// The patcher image this client was built with (empty when the build carries none).
std::string_view BundledPatcherImage();

// Makes `folder`/"Tavri Classic Patcher" hold the bundled image. True when it holds those bytes afterwards, written
// or not; false with one of the four fixed texts in `error` (emptied at entry).
bool WriteEmbeddedPatcher(const std::filesystem::path& folder, std::string& error);

// The same with a given image, for the build's checks and the tests.
bool WritePatcherImage(std::string_view image, const std::filesystem::path& folder, std::string& error);
