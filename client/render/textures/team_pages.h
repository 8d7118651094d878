// The three credit pages the client carries in its executable (drawn at build time), which the staff screen
// shows in place of the archive's pages of the same names.
#pragma once

#include <cstdint>
#include <span>

#include "client/data/sprites/argb_image.h"

// Page 1 to 3 as a 704x480 picture. False for another index or when the embedded picture is not a readable
// 704x480 BMP.
bool LoadTeamPage(int index, ArgbImage& page);

// Decodes BMP bytes held in memory into a 704x480 picture; false for anything else.
bool DecodeTeamPage(std::span<const std::uint8_t> bmp, ArgbImage& page);
