// The full-screen pictures of the login pages, stored as "RGBA" files: a 16-byte little-endian header ("RGBA",
// width, height, picture count 1) followed by the pixels row by row from the top, each red, green, blue, alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/data/sprites/argb_image.h"

inline constexpr std::size_t kRgbaPageHeaderSize = 16;
inline constexpr std::uint32_t kRgbaPageWidth = 704;
inline constexpr std::uint32_t kRgbaPageHeight = 480;
inline constexpr std::uint32_t kRgbaPageMaxSide = 4096;

// Most pages fill the 704x480 frame exactly; the version patch is cut from a picture of any size.
enum class RgbaPageSize { Frame, Any };

// Checks the header, the size rule and the exact length (16 + 4 x width x height, in 64-bit arithmetic) before a
// pixel is read. The texts name the file: "<file> tidak mempunyai header RGBA yang valid." for a short file or a
// wrong tag, "<file> harus berisi tepat satu gambar RGBA 704x480." for a wrong size, count or length.
bool ParseRgbaPage(std::span<const std::uint8_t> bytes, std::string_view file_name, RgbaPageSize size, ArgbImage& out,
                   std::string& error);

// The text for an entry that has no valid header, also used when the entry cannot be read at all.
std::string RgbaPageHeaderError(std::string_view file_name);
