// Text of the widget kit: a TrueType face (the embedded DejaVu Sans, or any face a caller embeds) at one pixel
// height, rasterised by FreeType and kept as glyph textures of one renderer.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/widgets/widget_style.h"
#include "platform/resource.h"

namespace widgets {

struct FontState;
struct FontStateDeleter {
    void operator()(FontState* state) const;
};

struct Font {
    SDL_Renderer* renderer = nullptr;
    int pixel_height = 0;
    int ascent = 0;       // pixels from the top of a line to its baseline
    int line_height = 0;  // pixels from one baseline to the next
    std::unique_ptr<FontState, FontStateDeleter> state;
};

// The kit's own face, embedded at build time.
platform::EmbeddedResource RegularFontBytes();

// Opens a face from bytes that outlive the font (an embedded resource). False with `error` when FreeType cannot
// read it.
bool LoadFont(SDL_Renderer* renderer, platform::EmbeddedResource bytes, int pixel_height, Font& font,
              std::string& error);

// Width in pixels of one line of UTF-8 text; malformed bytes count as U+FFFD.
int MeasureText(Font& font, std::string_view text);

// Draws one line with its top at y.
void DrawText(Font& font, std::string_view text, int x, int y, Color color);

// Breaks text into lines no wider than max_width: at line feeds, then between words, and inside a word only
// when the word alone is wider than the line.
std::vector<std::string> WrapText(Font& font, std::string_view text, int max_width);

}  // namespace widgets
