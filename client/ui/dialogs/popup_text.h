// The two read-only text dialogs the server opens: the pop-up (kind 15, a server message of type 8), sized to its
// text and closed with OK, and the paper (kind 16, packet 0x35), sized in characters and lines by the server and
// scrolled with the list scroll bar. Both keep their text in `popup_text` and wrap it with the bitmap font.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/ui/state/popup_text_records.h"

struct UiState;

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
