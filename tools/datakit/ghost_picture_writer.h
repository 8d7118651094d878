// Writes GHOST.RGBA, the mirror of ParseGhostPicture.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/characters/ghost_picture.h"

// The head says eight frames; width, height and pixels are written as they are.
std::vector<std::uint8_t> WriteGhostPicture(const GhostPicture& ghost);
