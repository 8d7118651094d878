// Word wrapping with the bitmap font for the pre-game pages: the message box and the new-character page's
// description texts. Words are runs of bytes between white space (blank, tab, line break, CR, VT, FF); a line
// starts with a word and takes each next word behind one blank while the whole line measures at most the width;
// a word wider than the width stands on a line of its own, uncut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UiState;

// Appends the wrapped lines of `text` (line breaks count as white space) to `lines`, at most `max_lines` of them;
// text of white space only adds none. Widths add up glyph by glyph, so a line's width is its words' widths and
// the blanks between them; the text is read once, whatever its length.
void WrapWords(const UiState& ui, std::string_view text, std::int32_t width, std::size_t max_lines,
               std::vector<std::string>& lines);

// A description text of the new-character page wrapped at 280 pixels: each paragraph (cut at "\n") is wrapped on
// its own; an empty paragraph keeps one empty line, one of white space only gives none.
std::vector<std::string> WrapDescriptionText(const UiState& ui, std::string_view text);
