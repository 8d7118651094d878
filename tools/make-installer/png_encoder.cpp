/*
 * Encodes tightly packed RGBA rows, four bytes a pixel, by letting stb's PNG writer append its
 * output to a string through a callback.
 */
#include "tools/make-installer/png_encoder.h"

#include <stb/stb_image_write.h>

namespace {
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string EncodePng(const std::uint8_t* rgba, int width, int height) {
    std::string out;
    if (!stbi_write_png_to_func(Append, &out, width, height, 4, rgba, width * 4)) return {};
    return out;
}
