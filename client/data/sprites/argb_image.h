// A decoded picture of 32-bit pixels: A in bits 24-31, then R, G, B (the layout SDL calls ARGB8888).
#pragma once

#include <cstdint>
#include <vector>

struct ArgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t offset_x = 0;          // left edge relative to the origin of the source's canvas
    std::int32_t offset_y = 0;          // top edge, likewise
    std::vector<std::uint32_t> pixels;  // width x height, row by row from the top
};

inline void InitArgbImage(ArgbImage& image) {
    image = ArgbImage{};
}

// Frees the pixels as well, unlike clearing them.
inline void DestroyArgbImage(ArgbImage& image) {
    image.width = image.height = 0;
    image.offset_x = image.offset_y = 0;
    std::vector<std::uint32_t>().swap(image.pixels);
}
