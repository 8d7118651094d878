// The glyph side of the interface's text engine: making a Tahoma font of a character height and weight and
// reading what the engine needs of it. The engine reaches the fonts only through this, so a test can put a
// rasteriser of its own in place of FreeType.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// A 32-bit top-down picture a font writes into, `width` pixels a row.
struct TextCanvas {
    std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline constexpr std::uint32_t kTextInk = 0xFFFFFFFFu;  // what a drawn text pixel becomes: opaque white

// One font at one character height and weight. The rasteriser that made it fills the metrics and the measuring
// function, which keeps whatever the font needs alive; the interface's font cache holds it by pointer.
struct TextEngineFont {
    std::int32_t character_height = 0;   // the em in pixels
    bool regular = true;                 // false: the heavier weight
    std::int32_t ascent = 0;             // top of a text's box to its baseline
    std::int32_t height = 0;             // ascent plus descent
    std::int32_t capital_h_height = -1;  // rows the capital H covers; negative when they could not be read
    // How far a non-antialiased text output moves the pen over the text: the text's extent in pixels, the sum of
    // what its characters measure one by one (there is no kerning), so that a wrap can add them up as it goes.
    std::function<std::int32_t(std::u32string_view text)> measure;
    // Writes the text without antialiasing as `kTextInk` pixels, its box's top-left corner at (left, top) and so
    // its baseline `ascent` rows lower; the pen moves exactly as `measure` counts, without kerning. Pixels outside
    // the canvas are cut off (a glyph overhanging to the left of the first pen position too); the others keep what
    // the canvas held, so the caller chooses the background.
    std::function<void(std::u32string_view text, std::int32_t left, std::int32_t top, const TextCanvas& canvas)> draw;
};

// Makes a font; null when it cannot.
using TextRasteriser = std::function<std::unique_ptr<TextEngineFont>(std::int32_t character_height, bool regular)>;

// FreeType over the Tahoma faces embedded at build time, hinted for monochrome output as the game's text is drawn
// without antialiasing. Tahoma has no semibold face, so the heavier weight is its bold one, as GDI picks it.
TextRasteriser MakeTahomaRasteriser();

// The rasteriser in use: Tahoma unless a test replaced it.
const TextRasteriser& GetTextRasteriser();
// Test seam: replaces the rasteriser; an empty function restores Tahoma.
void SetTextRasteriserForTest(TextRasteriser rasteriser);
