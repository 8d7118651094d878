// Writes `.EPF` frame files, the mirror of the EPF decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EpfFrameSpec {
    // Edges of the frame on the canvas; all four 0 stands for a frame that covers the whole canvas.
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    std::vector<std::uint8_t> indices;  // width x height palette indices, row by row
    // An earlier frame whose record this one repeats (edges and pixels), with no pixels of its own; -1 for none.
    // Many looks can so show a few drawn ones at the cost of a frame record each.
    std::int64_t same_as = -1;
};

// Up to 65535 frames get the plain header with the given canvas; more (up to 1000000) get the extended header,
// whose canvas is 0 x 0 and so allows no whole-canvas frame. A frame that repeats another must name an earlier frame
// that has pixels of its own.
bool WriteEpf(std::uint16_t canvas_width, std::uint16_t canvas_height, const std::vector<EpfFrameSpec>& frames,
              std::vector<std::uint8_t>& out, std::string& error);
