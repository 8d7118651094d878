// Writes 24-bit BMP pictures, for the places where a program's own format asks for a BMP (the client's embedded
// credit pages, the loose death-ghost picture). Alpha is not stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/data/sprites/argb_image.h"

// A BITMAPINFOHEADER picture, rows bottom-up and padded to four bytes. Empty for an empty or inconsistent picture.
std::vector<std::uint8_t> WriteBmp24(const ArgbImage& picture);

// WriteBmp24 into a file, replaced atomically. False with an error text, also for a picture that gives no BMP.
bool SaveBmp24(const std::filesystem::path& path, const ArgbImage& picture, std::string& error);
