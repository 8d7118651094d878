// Wrapping with the bitmap font. Word wrapping for the pre-game pages: the message box and the new-character page's
// description texts. Words are runs of bytes between white space (blank, tab, line break, CR, VT, FF); a line
// starts with a word and takes each next word behind one blank while the whole line measures at most the width;
// a word wider than the width starts a line and is broken before the first byte that does not fit, its last piece
// taking the next words as any line does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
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

// Byte-by-byte wrapping of the dialog texts (pop-up, paper, NPC dialogs). LF ends a line, also an empty one; CR
// is skipped, or with `cr_ends_line` ends a line as well (CR LF ending one). A line that would grow wider than the
// width is cut at its last space (the space dropped) or, without one, before the byte that does not fit; no line
// starts with a space. The line in progress at the end is added when it is not empty, or always with
// `keep_last_line`. At most `max_lines` lines.
struct ByteWrapRules {
    bool cr_ends_line = false;
    bool keep_last_line = true;
    std::size_t max_lines = std::numeric_limits<std::size_t>::max();
};
void WrapBytes(const UiState& ui, std::string_view text, std::int64_t width, const ByteWrapRules& rules,
               std::vector<std::string>& lines);

// The bitmap-font width of every byte value (measuring adds up, so a line's width grows by table look-ups), and a
// text's width from that table.
std::array<std::int64_t, 256> BitmapByteWidths(const UiState& ui);
std::int64_t MeasureWithByteWidths(const std::array<std::int64_t, 256>& widths, std::string_view text);
