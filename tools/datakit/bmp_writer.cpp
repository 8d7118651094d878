/*
 * Converts an ARGB picture to an uncompressed 24-bit BMP and can save it. An empty byte vector is
 * the converter's only sign of failure, and the saving function turns it into an error text.
 */
#include "tools/datakit/bmp_writer.h"

#include "common/byte_order.h"
#include "platform/fs.h"

std::vector<std::uint8_t> WriteBmp24(const ArgbImage& picture) {
    // The side limit also keeps the 32-bit size sums below from wrapping: the largest picture
    // takes about 3.2 billion bytes.
    if (picture.width == 0 || picture.height == 0 || picture.width > 0x7FFF || picture.height > 0x7FFF ||
        picture.pixels.size() != std::size_t{picture.width} * picture.height) {
        return {};
    }
    // Rounds up to a multiple of four: a width of 5 needs 15 bytes and is stored as 16.
    const std::uint32_t row_bytes = (picture.width * 3 + 3) & ~3u;
    const std::uint32_t pixel_bytes = row_bytes * picture.height;
    const std::uint32_t data_at = 14 + 40;
    std::vector<std::uint8_t> out{'B', 'M'};
    out.reserve(data_at + pixel_bytes);
    AppendLe32(out, data_at + pixel_bytes);
    AppendLe32(out, 0);
    AppendLe32(out, data_at);
    AppendLe32(out, 40);
    AppendLe32(out, picture.width);
    AppendLe32(out, picture.height);
    AppendLe16(out, 1);   // planes
    AppendLe16(out, 24);  // bits per pixel
    AppendLe32(out, 0);   // no compression
    AppendLe32(out, pixel_bytes);
    AppendLe32(out, 2835);  // 72 dots per inch
    AppendLe32(out, 2835);
    AppendLe32(out, 0);
    AppendLe32(out, 0);
    // Tests before decrementing, so the unsigned counter runs from height - 1 down to 0 and the
    // loop still ends.
    for (std::uint32_t y = picture.height; y-- > 0;) {
        const std::uint32_t* row = picture.pixels.data() + std::size_t{y} * picture.width;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            // Blue, green, red: the low byte of the ARGB value comes first.
            out.push_back(static_cast<std::uint8_t>(row[x]));
            out.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            out.push_back(static_cast<std::uint8_t>(row[x] >> 16));
        }
        out.insert(out.end(), row_bytes - picture.width * 3, 0);
    }
    return out;
}

bool SaveBmp24(const std::filesystem::path& path, const ArgbImage& picture, std::string& error) {
    const std::vector<std::uint8_t> bmp = WriteBmp24(picture);
    if (bmp.empty()) {
        error = "nothing drawn";
        return false;
    }
    return platform::WriteFileAtomic(path, {reinterpret_cast<const char*>(bmp.data()), bmp.size()}, &error);
}
