// The glyph side of the interface's text engine: making a Tahoma font of a character height and weight and
// reading what the engine needs of it. The engine reaches the fonts only through this, so a test can put a
// rasteriser of its own in place of FreeType.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// One font at one character height and weight. The rasteriser that made it fills the metrics and the measuring
// function, which keeps whatever the font needs alive; the interface's font cache holds it by pointer.
struct TextEngineFont {
    std::int32_t character_height = 0;   // the em in pixels
    bool regular = true;                 // false: the heavier weight
    std::int32_t ascent = 0;             // top of a text's box to its baseline
    std::int32_t height = 0;             // ascent plus descent
    std::int32_t capital_h_height = -1;  // rows the capital H covers; negative when they could not be read
    // How far a non-antialiased text output moves the pen over the text: the text's extent in pixels.
    std::function<std::int32_t(std::u32string_view text)> measure;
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
