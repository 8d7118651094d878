#include "tools/datakit/png_writer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// zlib at its best level in place of the writer's own deflate, which leaves pictures two to three times larger
// (the golden pictures of the test suite are kept in the repository). The writer frees the result with free().
unsigned char* CompressWithZlib(unsigned char* data, int length, int* out_length, int) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *out_length = static_cast<int>(size);
    return out;
}

}  // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_ZLIB_COMPRESS CompressWithZlib
#include <stb/stb_image_write.h>

#include "platform/fs.h"

namespace {

void AppendToBuffer(void* context, void* data, int size) {
    auto* buffer = static_cast<std::string*>(context);
    buffer->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

bool WriteArgbImagePng(const std::filesystem::path& path, const ArgbImage& image, std::string& error) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t{image.width} * image.height) {
        error = "the picture is empty";
        return false;
    }
    std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t argb = image.pixels[i];
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    std::string png;
    const int width = static_cast<int>(image.width);
    if (!stbi_write_png_to_func(AppendToBuffer, &png, width, static_cast<int>(image.height), 4, rgba.data(),
                                width * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    return platform::WriteFileAtomic(path, png, &error);
}
