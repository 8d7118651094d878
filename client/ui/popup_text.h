// The two read-only text dialogs the server opens: the pop-up (kind 15, a server message of type 8), sized to its
// text and closed with OK, and the paper (kind 16, packet 0x35), sized in characters and lines by the server and
// scrolled with the list scroll bar. Both keep their text in `popup_text` and wrap it with the bitmap font.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct UiState;

// The wrapped lines of the one text last asked for, and the pop-up's widest line. The pointer handlers ask for the
// dialog's rectangle many times a frame and a paper text may be 64 KiB, so the answers are kept until the text,
// the width or the bitmap font changes. Only the functions below touch it.
struct PopupTextCache {
    std::string text;                    // the `popup_text` the answers belong to
    const std::uint8_t* font = nullptr;  // bitmap font bytes they were measured with
    std::size_t font_size = 0;
    bool widest_known = false;
    std::int64_t widest_line = 0;  // bitmap-font width of the widest line between line feeds
    std::int32_t wrap_width = -1;  // the width `lines` were wrapped to; -1 none yet
    std::vector<std::string> lines;
    std::uint64_t wraps = 0;  // texts actually wrapped so far; read by tests and the benchmark
};

// Opens the pop-up (dialog kind 15) with the text at its first line and the dialog at its default place.
void OpenPopupText(UiState& ui, std::string text);

// Packet 0x35: byte 1 columns, byte 2 lines, bytes 4..5 the text length L (big-endian), the text from byte 6
// (bytes after it are ignored). Opens the paper (kind 16) at its first line and default place, whatever was open.
// False, with nothing changed, for a payload of 5 bytes or less or one whose text is shorter than L.
bool ApplyPaperPopupPacket(UiState& ui, std::span<const std::uint8_t> payload);

// `popup_text` wrapped to a pixel width (at least 32) with the bitmap font: CR is skipped, LF ends a line (also an
// empty one), a line that would grow wider than the width is cut at its last space (the space dropped) or, without
// one, before the byte that does not fit; no line starts with a space. Always at least one line; a line may
// measure exactly the width. The lines are the cache's: the reference stays valid, its contents change when the
// next call asks for another text or width.
const std::vector<std::string>& WrapPopupText(const UiState& ui, std::int32_t width);

// The bitmap-font width of the pop-up text's widest line (lines end at LF; a CR ending one is not measured).
std::int64_t MeasurePopupTextWidestLine(const UiState& ui);
