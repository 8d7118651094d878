// Tiny sprite banks, animation tables, HD models and HD packages for drawing tests, made with the data kit's
// writers and read back by the client's own readers, so that a test draws what a data file would give. Every
// frame is one flat colour (or a few given indices), and every colour is known from KitColour, so that order,
// placement, palette, dye and phase show in the pixels.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_model.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/palette.h"
#include "client/data/sprites/sprite_bank.h"
#include "tools/datakit/archive_writer.h"

// Opaque colour (ARGB) of index 1..255 in palette `palette` of every kit bank; distinct for every pair in use.
std::uint32_t KitColour(std::uint32_t palette, std::uint8_t index);
Palette KitPalette(std::uint32_t palette);

// A picture of palette indices as a grey-ramp decode gives them (a pixel's lowest byte is its index, 0 clear), its
// pixel (0, 0) at frame point (left, top); `spots` are (x, y, index) within the picture.
ArgbImage IndexPicture(std::uint32_t width, std::uint32_t height, std::int32_t left, std::int32_t top,
                       const std::vector<std::array<std::uint32_t, 3>>& spots);

// One frame: its rectangle relative to the canvas origin, filled with `index`, or with `indices` (row by row).
struct KitFrame {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t index = 48;
    std::vector<std::uint8_t> indices;
};

struct KitSprites {
    // A frame that lies inside the canvas decodes (uncropped) to a canvas-sized picture; with no canvas every
    // frame decodes to its own rectangle at its offsets.
    std::uint16_t canvas_width = 0;
    std::uint16_t canvas_height = 0;
    std::vector<KitFrame> frames;
    std::uint32_t palettes = 1;
    std::vector<PaletteCycleRanges> ranges;     // empty, or one list per palette
    std::vector<std::uint16_t> frame_palettes;  // the bank's frame-to-palette table
};

// `count` whole-canvas tiles of `side` pixels; tile i is flat index 48 + i (wrapping below 256).
KitSprites KitTiles(std::uint32_t count, std::uint16_t side = 24);

bool WriteKitSprites(const KitSprites& sprites, std::vector<std::uint8_t>& epf, std::vector<std::uint8_t>& pal,
                     std::string& error);
bool MakeKitBank(const KitSprites& sprites, SpriteBank& bank, std::string& error);

// An animation table as RIDINGS.DNA or monster.dna would give it.
bool MakeKitDnaTable(const std::vector<DnaDefinition>& definitions, DnaTable& table, std::string& error);

// An HD model file of the sprites (the first palette only, as models hold one) with `parts` still frames (20 or
// 104 for a model the client accepts; empty: 20 frames showing frame 0) and the given pose rows.
bool WriteKitHdModel(const KitSprites& sprites, std::vector<HdFrame> parts,
                     const std::vector<std::vector<HdFrame>>& rows, std::vector<std::uint8_t>& bytes,
                     std::string& error);
bool MakeKitHdModel(const KitSprites& sprites, std::vector<HdFrame> parts,
                    const std::vector<std::vector<HdFrame>>& rows, HdModel& model, std::string& error);

// Writes an HD package of `files` (an empty LOOKS.BIN is added when they have none) to `path` and loads it.
bool LoadKitHdPackage(const std::filesystem::path& path, std::vector<DatArchiveFile> files, HdCharacterBank& bank,
                      std::string& error);
