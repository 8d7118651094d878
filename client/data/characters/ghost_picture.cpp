#include "client/data/characters/ghost_picture.h"

#include <cstring>

#include "common/byte_order.h"

bool ParseGhostPicture(std::span<const std::uint8_t> bytes, GhostPicture& ghost, std::string& error) {
    if (bytes.size() <= kGhostHeadSize || std::memcmp(bytes.data(), "RGBA", 4) != 0) {
        error = "GHOST.RGBA di DozurezUza.dat tidak mempunyai header RGBA yang valid.";
        return false;
    }
    const std::uint32_t width = ReadLe32(bytes.data() + 4);
    const std::uint32_t height = ReadLe32(bytes.data() + 8);
    const std::uint32_t frames = ReadLe32(bytes.data() + 12);
    // Width and height are at most 2^31 - 1 each, so their product fits; the pixel bytes are compared as pixels
    // to stay clear of the overflow of 4 x width x height.
    const std::uint64_t pixel_bytes = bytes.size() - kGhostHeadSize;
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || frames != kGhostFrames ||
        width % kGhostFrames != 0 || pixel_bytes % 4 != 0 || pixel_bytes / 4 != std::uint64_t{width} * height) {
        error = "Dimensi GHOST.RGBA di DozurezUza.dat tidak valid.";
        return false;
    }
    ghost.pixels.assign(bytes.begin() + kGhostHeadSize, bytes.end());
    ghost.width = width;
    ghost.height = height;
    return true;
}
