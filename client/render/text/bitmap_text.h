// Drawing with Morvent's bitmap font (KETUL00.EFT): one shared 15x16 white texture per ASCII glyph, decoded on
// first use and tinted per text. Measuring and the caret position are in client/ui/text/bitmap_text_measure.h.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/ui/state/ui_state.h"

// The glyph texture of one byte (none for bytes of 0x80 or more, without a loaded font, or for a glyph that
// paints nothing valid) and its advance in `width` (0 when the record lies outside the file). A record inside the
// file is read once: its width, max(advance, 1), is remembered even when its box is invalid, so a later call
// answers from the table without decoding again. The texture's modulation is left at white and 255: whoever
// tints it puts that back.
SDL_Texture* GetBitmapGlyphTexture(UiState& ui, SDL_Renderer* renderer, unsigned char code, std::int32_t& width);

// Draws a text with its top-left corner at (x, y): each byte's full 15x16 cell at the pen, first (with `shadow`)
// an opaque (24, 12, 4) copy at (+1, +1), then the glyph in `colour` (red in the low byte, alpha in the high
// byte). The pen advances max(width, 1) for every byte, also for bytes it cannot draw. Only the painted part of
// each cell is copied, which draws the same pixels as the whole cell.
void DrawBitmapText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    std::uint32_t colour, bool shadow);

// Release steps of the interface state's bitmap font: the glyph textures (every handle none), then, separately,
// the widths and the file bytes that the next asset load fills again. Both are harmless to repeat.
void ReleaseBitmapGlyphTextures(GlyphFontCache& cache);
void ForgetBitmapFont(GlyphFontCache& cache);
