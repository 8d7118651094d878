/*
 * Writes a 16-byte head, the letters RGBA and three 32-bit numbers, followed by the pixel bytes;
 * the frame count comes from the constant, not from the pixels.
 */
#include "tools/datakit/ghost_picture_writer.h"

#include "common/byte_order.h"

std::vector<std::uint8_t> WriteGhostPicture(const GhostPicture& ghost) {
    std::vector<std::uint8_t> out = {'R', 'G', 'B', 'A'};
    AppendLe32(out, ghost.width);
    AppendLe32(out, ghost.height);
    AppendLe32(out, kGhostFrames);
    out.insert(out.end(), ghost.pixels.begin(), ghost.pixels.end());
    return out;
}
