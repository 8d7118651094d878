// Writes `.PAL` files, the mirror of ParsePaletteFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/sprites/palette.h"

// One palette with at most 22 ranges becomes the single-palette form (its ranges in the head); anything else
// becomes a run of "DLPa" blocks, which hold at most 255 ranges each. `ranges` is empty or one list per palette.
// The alpha bytes of the palettes are not stored: a reader makes index 0 transparent and every other opaque.
bool WritePaletteFile(const std::vector<Palette>& palettes, const std::vector<PaletteCycleRanges>& ranges,
                      std::vector<std::uint8_t>& out, std::string& error);
