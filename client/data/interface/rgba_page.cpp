/*
 * Turns the bytes of a page entry into an ArgbImage. The checks come before `out` is touched, so a
 * refused entry sets `error` and leaves the caller's picture as it was.
 */
#include "client/data/interface/rgba_page.h"

#include <cstring>

#include "common/byte_order.h"

std::string RgbaPageHeaderError(std::string_view file_name) {
    return std::string(file_name) + " tidak mempunyai header RGBA yang valid.";
}

bool ParseRgbaPage(std::span<const std::uint8_t> bytes, std::string_view file_name, RgbaPageSize size, ArgbImage& out,
                   std::string& error) {
    // The length is tested first, so the tag comparison and the three header reads below stay
    // inside the entry.
    if (bytes.size() < kRgbaPageHeaderSize || std::memcmp(bytes.data(), "RGBA", 4) != 0) {
        error = RgbaPageHeaderError(file_name);
        return false;
    }
    const std::uint32_t width = ReadLe32(bytes.data() + 4);
    const std::uint32_t height = ReadLe32(bytes.data() + 8);
    const std::uint32_t count = ReadLe32(bytes.data() + 12);
    const bool size_ok = size == RgbaPageSize::Frame
                             ? width == kRgbaPageWidth && height == kRgbaPageHeight
                             : width >= 1 && height >= 1 && width <= kRgbaPageMaxSide && height <= kRgbaPageMaxSide;
    // 16 + 4wh in 32 bits wraps for large sides, and the pixel copy would then run past the entry.
    const std::uint64_t pixel_count = std::uint64_t{width} * height;
    // The length must match exactly, with no trailing bytes: a 704x480 page is 16 + 4 x 337920 =
    // 1351696 bytes.
    if (!size_ok || count != 1 || bytes.size() != kRgbaPageHeaderSize + 4 * pixel_count) {
        error = std::string(file_name) + " harus berisi tepat satu gambar RGBA 704x480.";
        return false;
    }
    out.width = width;
    out.height = height;
    out.offset_x = 0;
    out.offset_y = 0;
    out.pixels.resize(static_cast<std::size_t>(pixel_count));
    const std::uint8_t* p = bytes.data() + kRgbaPageHeaderSize;
    for (std::uint32_t& pixel : out.pixels) {
        // Reorders the file's red, green, blue, alpha into one ARGB number: bytes 10 20 30 FF
        // (hex) become 0xFF102030.
        pixel = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        p += 4;
    }
    return true;
}
