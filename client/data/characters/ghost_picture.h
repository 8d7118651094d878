// GHOST.RGBA of the extension archive: the death ghost, eight equal frames side by side as plain RGBA pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct GhostPicture {
    std::vector<std::uint8_t> pixels;  // R, G, B, A per pixel, row by row
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

inline constexpr std::size_t kGhostHeadSize = 16;
inline constexpr std::uint32_t kGhostFrames = 8;

// A missing entry (no bytes) fails with the header text. `ghost` is left as it was on failure.
bool ParseGhostPicture(std::span<const std::uint8_t> bytes, GhostPicture& ghost, std::string& error);
